import { useEffect, useMemo, useState } from 'react';
import type { BlockEditor } from '../editor';
import type { EditorHost, PageBrief } from '../host';
import { insertBlocks } from '../commands/insert';
import { schema } from '../schema/schema';

interface PickerProps {
  host: EditorHost;
  title: string;
  excludeIds: readonly string[];
  onPick: (page: PageBrief) => void;
  onClose: () => void;
}

const LIMIT = 30;

/** A modal page list with a search field ("Link to page", "Move to"). */
export function PagePickerDialog({ host, title, excludeIds, onPick, onClose }: PickerProps) {
  const [query, setQuery] = useState('');
  const [index, setIndex] = useState(0);
  const pages = useMemo(() => {
    const excluded = new Set(excludeIds);
    return host.searchPages(query, LIMIT + excluded.size).filter((p) => !excluded.has(p.id)).slice(0, LIMIT);
  }, [host, query, excludeIds]);
  const current = Math.min(index, Math.max(0, pages.length - 1));

  const choose = (page: PageBrief | undefined) => {
    if (!page) return;
    onClose();
    onPick(page);
  };

  return (
    <div className="editor-modal-backdrop" onMouseDown={onClose}>
      <div
        className="editor-modal page-picker"
        role="dialog"
        aria-modal="true"
        aria-label={title}
        onMouseDown={(e) => e.stopPropagation()}
      >
        <input
          autoFocus
          className="page-picker-input"
          placeholder={`${title}…`}
          aria-label={title}
          value={query}
          onChange={(e) => {
            setQuery(e.target.value);
            setIndex(0);
          }}
          onKeyDown={(e) => {
            if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
              e.preventDefault();
              if (pages.length) setIndex((current + (e.key === 'ArrowDown' ? 1 : -1) + pages.length) % pages.length);
            } else if (e.key === 'Enter') {
              e.preventDefault();
              choose(pages[current]);
            } else if (e.key === 'Escape') {
              e.preventDefault();
              e.stopPropagation();
              onClose();
            }
          }}
        />
        <div role="listbox" aria-label="Pages" className="page-picker-list">
          {pages.length === 0 && <div className="page-picker-empty">No pages found</div>}
          {pages.map((page, i) => (
            <div
              key={page.id}
              role="option"
              aria-selected={i === current}
              className={i === current ? 'page-picker-row is-active' : 'page-picker-row'}
              onMouseEnter={() => setIndex(i)}
              onClick={() => choose(page)}
            >
              <span className="page-picker-icon" aria-hidden="true">
                {page.icon || (page.isDatabase ? '▦' : '📄')}
              </span>
              <span className="page-picker-text">
                <span className="page-picker-title">{page.title || 'Untitled'}</span>
                <span className="page-picker-path">
                  {host
                    .ancestors(page.id)
                    .map((a) => a.title || 'Untitled')
                    .join(' / ')}
                </span>
              </span>
            </div>
          ))}
        </div>
      </div>
    </div>
  );
}

/** The "Link to page" picker, opened by the slash item through the editor's events. */
export function PagePicker({ editor }: { editor: BlockEditor }) {
  const [open, setOpen] = useState(false);
  useEffect(
    () =>
      editor.events.subscribe((event) => {
        if (event.type === 'pageSearch' && event.mode === 'link') setOpen(true);
      }),
    [editor],
  );
  const host = editor.host;
  if (!open || !host) return null;
  return (
    <PagePickerDialog
      host={host}
      title="Link to page"
      excludeIds={[host.pageId]}
      onClose={() => {
        setOpen(false);
        editor.view.focus();
      }}
      onPick={(page) => {
        const node = schema.nodes.pageBlock.create({ pageId: page.id, kind: 'link' });
        insertBlocks([node])(editor.view.state, editor.view.dispatch);
        editor.view.focus();
      }}
    />
  );
}

import { useEffect, useMemo, useRef, useState, type RefObject } from 'react';
import type { BlockEditor } from '../editor';
import {
  blockMenuItems,
  colourTarget,
  copyBlockLink,
  deleteTarget,
  duplicateTarget,
  filterBlockMenu,
  moveTargetToPage,
  targetAt,
  turnTargetInto,
  type BlockMenuItem,
  type BlockTarget,
} from '../blockMenu';
import { TURN_INTO_ITEMS } from '../slash/catalogue';
import { kindAt } from '../commands/turnInto';
import { TEXT_COLOURS, TEXT_COLOUR_LABELS } from '../content/types';
import { besideBlock } from './geometry';
import { PagePickerDialog } from './PagePicker';
import { SlashIcon } from './icons';

interface Props {
  editor: BlockEditor;
  container: RefObject<HTMLElement | null>;
}

interface SubEntry {
  key: string;
  label: string;
  heading?: boolean;
  run?: () => void;
  current?: boolean;
  swatch?: { text?: string; bg?: string };
}

/** The "Block actions" menu of one block. */
export function BlockMenu({ editor, container }: Props) {
  const [target, setTarget] = useState<BlockTarget | null>(null);
  const [search, setSearch] = useState('');
  const [index, setIndex] = useState(0);
  const [submenu, setSubmenu] = useState<{ id: string; index: number } | null>(null);
  const [moving, setMoving] = useState<BlockTarget | null>(null);
  const inputRef = useRef<HTMLInputElement>(null);

  useEffect(
    () =>
      editor.events.subscribe((event) => {
        if (event.type !== 'openBlockMenu') return;
        const t = targetAt(editor.view.state.doc, event.pos, editor.view.state.selection);
        if (!t) return;
        setTarget(t);
        setSearch('');
        setIndex(0);
        setSubmenu(null);
      }),
    [editor],
  );

  const items = useMemo(() => (target ? filterBlockMenu(blockMenuItems(editor, target), search) : []), [editor, target, search]);

  const close = () => {
    setTarget(null);
    setSubmenu(null);
    editor.view.focus();
  };

  const subEntries = (id: string, t: BlockTarget): SubEntry[] => {
    if (id === 'turnInto') {
      const kind = t.node ? kindAt(editor.view.state.doc.resolve(Math.min(t.from + 2, t.to - 1))) : null;
      return TURN_INTO_ITEMS.map((item) => ({
        key: item.id,
        label: item.label,
        current: item.turnInto === kind,
        run: () => turnTargetInto(editor, t, item.turnInto!),
      }));
    }
    return [
      { key: 'text-heading', label: 'Text color', heading: true },
      ...TEXT_COLOURS.map((c) => ({
        key: `t-${c}`,
        label: `${TEXT_COLOUR_LABELS[c]} text`,
        swatch: { text: c },
        run: () => colourTarget(editor, t, 'text', c),
      })),
      { key: 'bg-heading', label: 'Background color', heading: true },
      ...TEXT_COLOURS.map((c) => ({
        key: `b-${c}`,
        label: `${TEXT_COLOUR_LABELS[c]} background`,
        swatch: { bg: c },
        run: () => colourTarget(editor, t, 'background', c),
      })),
    ];
  };

  const runItem = (item: BlockMenuItem | undefined) => {
    if (!item || !target) return;
    const t = target;
    if (item.submenu) {
      setSubmenu({ id: item.id, index: 0 });
      return;
    }
    close();
    switch (item.id) {
      case 'comment': {
        const id = t.node?.attrs.id as string | undefined;
        if (id) editor.host?.comments?.onBlock(id);
        break;
      }
      case 'copyLink':
        void copyBlockLink(editor, t);
        break;
      case 'duplicate':
        duplicateTarget(editor, t);
        break;
      case 'moveTo':
        setMoving(t);
        break;
      case 'delete':
        deleteTarget(editor, t);
        break;
    }
  };

  const onKeyDown = (e: React.KeyboardEvent) => {
    const sub = submenu && target ? subEntries(submenu.id, target).filter((s) => !s.heading) : null;
    if (e.key === 'Escape') {
      e.preventDefault();
      e.stopPropagation();
      if (submenu) setSubmenu(null);
      else close();
    } else if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      const step = e.key === 'ArrowDown' ? 1 : -1;
      if (sub && submenu) setSubmenu({ ...submenu, index: (submenu.index + step + sub.length) % sub.length });
      else if (items.length) setIndex((Math.min(index, items.length - 1) + step + items.length) % items.length);
    } else if (e.key === 'ArrowRight') {
      const item = items[Math.min(index, items.length - 1)];
      if (!submenu && item?.submenu) {
        e.preventDefault();
        setSubmenu({ id: item.id, index: 0 });
      }
    } else if (e.key === 'ArrowLeft') {
      if (submenu) {
        e.preventDefault();
        setSubmenu(null);
      }
    } else if (e.key === 'Enter') {
      e.preventDefault();
      if (sub && submenu) {
        close();
        sub[submenu.index]?.run?.();
      } else runItem(items[Math.min(index, items.length - 1)]);
    }
  };

  const picker = moving && editor.host && (
    <PagePickerDialog
      host={editor.host}
      title="Move to"
      excludeIds={[editor.host.pageId]}
      onClose={() => setMoving(null)}
      onPick={(page) => void moveTargetToPage(editor, moving, page.id)}
    />
  );

  if (!target) return picker || null;
  const at = besideBlock(editor.view, target.from, container.current);
  const current = Math.min(index, Math.max(0, items.length - 1));
  const sub = submenu ? subEntries(submenu.id, target) : null;
  let selectable = -1;
  return (
    <>
      <div className="editor-modal-backdrop is-clear" onMouseDown={close} />
      <div
        className="editor-popup block-menu"
        role="menu"
        aria-label="Block actions"
        style={{ left: at?.left ?? 0, top: at?.top ?? 0 }}
        onKeyDown={onKeyDown}
      >
        <input
          ref={inputRef}
          autoFocus
          className="block-menu-search"
          placeholder="Search actions…"
          aria-label="Search actions…"
          value={search}
          onChange={(e) => {
            setSearch(e.target.value);
            setIndex(0);
            setSubmenu(null);
          }}
        />
        {items.map((item, i) => (
          <button
            type="button"
            role="menuitem"
            key={item.id}
            data-section={item.section}
            className={`menu-row${i === current && !submenu ? ' is-active' : ''}${item.danger ? ' is-danger' : ''}`}
            aria-haspopup={item.submenu ? 'menu' : undefined}
            aria-expanded={item.submenu ? submenu?.id === item.id : undefined}
            onMouseEnter={() => setIndex(i)}
            onClick={() => runItem(item)}
          >
            <span>{item.label}</span>
            {item.hint && <kbd className="menu-hint">{item.hint}</kbd>}
            {item.submenu && <span aria-hidden="true">›</span>}
          </button>
        ))}
        {items.length === 0 && <div className="slash-empty">No results</div>}
        {sub && submenu && (
          <div className="editor-popup block-submenu" role="menu" aria-label={submenu.id === 'turnInto' ? 'Turn into' : 'Color'}>
            {sub.map((entry) => {
              if (entry.heading) {
                return (
                  <div key={entry.key} className="colour-heading">
                    {entry.label}
                  </div>
                );
              }
              selectable += 1;
              const active = selectable === submenu.index;
              return (
                <button
                  type="button"
                  role="menuitem"
                  key={entry.key}
                  className={`menu-row${active ? ' is-active' : ''}${entry.current ? ' is-current' : ''}`}
                  onClick={() => {
                    close();
                    entry.run?.();
                  }}
                >
                  {entry.swatch ? (
                    <span className="swatch" data-color={entry.swatch.text} data-bg={entry.swatch.bg} aria-hidden="true">
                      A
                    </span>
                  ) : (
                    <SlashIcon name={TURN_INTO_ITEMS.find((t) => t.id === entry.key)?.icon ?? 'text'} size={16} />
                  )}
                  <span>{entry.label}</span>
                </button>
              );
            })}
          </div>
        )}
      </div>
      {picker}
    </>
  );
}

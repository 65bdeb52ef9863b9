import { FileText, GitBranchPlus, Link2, ListTree, Sparkles, Wand2, AlignLeft } from 'lucide-react';
import { useEffect, useRef, useState, type ReactNode } from 'react';
import type { PageInfo } from '../page/mapPanelDeps';

interface AiAssistMenuProps {
  /** The provider's name when it is live; the preview says "preview". */
  providerName: string;
  live: boolean;
  /** Pre-fills the topic unless it is "Untitled map". */
  mapTitle: string;
  /** How many ideas are selected: expanding and summarising need exactly one. */
  selected: number;
  busy: boolean;
  searchPages: (query: string) => PageInfo[];
  onGenerate(topic: string): void;
  onExpand(): void;
  onLinks(): void;
  onSummarise(): void;
  onPage(page: PageInfo): void;
  onPdf(file: File): void;
}

type Mode = 'menu' | 'topic' | 'page';

/** The "AI assist" toolbar button and its menu, with the topic form and the page picker. */
export function AiAssistMenu(props: AiAssistMenuProps) {
  const [open, setOpen] = useState(false);
  const [mode, setMode] = useState<Mode>('menu');
  const [topic, setTopic] = useState('');
  const [query, setQuery] = useState('');
  const box = useRef<HTMLDivElement>(null);
  const trigger = useRef<HTMLButtonElement>(null);
  const file = useRef<HTMLInputElement>(null);

  const close = (refocus = true) => {
    setOpen(false);
    setMode('menu');
    if (refocus) trigger.current?.focus();
  };

  useEffect(() => {
    if (!open) return;
    if (mode === 'menu') box.current?.querySelector<HTMLElement>('[role="menuitem"]:not([aria-disabled="true"])')?.focus();
    const onDown = (e: PointerEvent) => {
      if (!box.current?.contains(e.target as Node)) {
        setOpen(false);
        setMode('menu');
      }
    };
    window.addEventListener('pointerdown', onDown, true);
    return () => window.removeEventListener('pointerdown', onDown, true);
  }, [open, mode]);

  const one = props.selected === 1;
  const item = (id: string, icon: ReactNode, label: string, run: () => void, enabled = true, note?: string) => (
    <button
      key={id}
      type="button"
      role="menuitem"
      tabIndex={-1}
      aria-disabled={!enabled || undefined}
      className="map-menu-item"
      onClick={() => {
        if (!enabled) return;
        run();
      }}
    >
      <span className="map-ai-label">
        {icon} {label}
      </span>
      {note && <span className="map-menu-note">{note}</span>}
    </button>
  );
  const send = (run: () => void) => () => {
    close(false);
    run();
  };

  const hits = mode === 'page' ? props.searchPages(query).filter((p) => p.kind !== 'neuralMap') : [];

  const onKeyDown = (e: React.KeyboardEvent) => {
    if (e.key === 'Escape') {
      e.preventDefault();
      e.stopPropagation();
      if (mode === 'menu') close();
      else setMode('menu');
      return;
    }
    if (mode !== 'menu' || (e.key !== 'ArrowDown' && e.key !== 'ArrowUp')) return;
    const list = [...(box.current?.querySelectorAll<HTMLElement>('[role="menuitem"]:not([aria-disabled="true"])') ?? [])];
    const i = list.indexOf(document.activeElement as HTMLElement);
    e.preventDefault();
    list[(i + (e.key === 'ArrowDown' ? 1 : list.length - 1)) % list.length]?.focus();
  };

  return (
    <div className="map-menu-holder" ref={box} onKeyDown={onKeyDown}>
      <button
        ref={trigger}
        type="button"
        className="map-tool"
        title="AI assist (preview)"
        aria-label="AI assist (preview)"
        aria-haspopup="menu"
        aria-expanded={open}
        disabled={props.busy}
        onClick={() => {
          if (open) close();
          else {
            setTopic(props.mapTitle && props.mapTitle !== 'Untitled map' ? props.mapTitle : '');
            setQuery('');
            setMode('menu');
            setOpen(true);
          }
        }}
      >
        <Sparkles size={15} />
      </button>
      {open && mode === 'menu' && (
        <div className="map-menu map-ai-menu" role="menu" aria-label="AI assist">
          <p className="map-ai-heading">{props.live ? `AI assist · ${props.providerName}` : 'AI assist · preview'}</p>
          {item('generate', <Wand2 size={14} />, 'Generate branches from a topic…', () => setMode('topic'))}
          {item('expand', <GitBranchPlus size={14} />, 'Expand the selected idea', send(props.onExpand), one, one ? undefined : 'select one')}
          {item('summary', <AlignLeft size={14} />, 'Summarise the selected branch', send(props.onSummarise), one, one ? undefined : 'select one')}
          {item('links', <Link2 size={14} />, 'Suggest missing links', send(props.onLinks))}
          {item('page', <ListTree size={14} />, 'Map a workspace page…', () => setMode('page'))}
          {item('pdf', <FileText size={14} />, 'Map a PDF…', () => file.current?.click())}
          <p className="map-menu-footer">Suggestions appear as faint ideas you can accept or reject. Nothing changes until you accept.</p>
        </div>
      )}
      {open && mode === 'topic' && (
        <form
          className="map-menu map-ai-form"
          aria-label="Topic"
          onSubmit={(e) => {
            e.preventDefault();
            const text = topic;
            close(false);
            props.onGenerate(text);
          }}
        >
          <label className="map-ai-field">
            <span>Topic</span>
            <input autoFocus className="map-panel-input" placeholder="e.g. Heart failure" value={topic} onChange={(e) => setTopic(e.currentTarget.value)} />
          </label>
          <div className="map-dialog-buttons">
            <button type="button" onClick={() => setMode('menu')}>
              Back
            </button>
            <button type="submit" className="is-primary">
              Suggest
            </button>
          </div>
        </form>
      )}
      {open && mode === 'page' && (
        <div className="map-menu map-ai-form" role="dialog" aria-label="Page to map">
          <p className="map-ai-heading">Page to map</p>
          <input
            autoFocus
            className="map-panel-input"
            aria-label="Search pages…"
            placeholder="Search pages…"
            value={query}
            onChange={(e) => setQuery(e.currentTarget.value)}
            onKeyDown={(e) => {
              if (e.key === 'Enter' && hits[0]) {
                e.preventDefault();
                close(false);
                props.onPage(hits[0]);
              }
            }}
          />
          {hits.length === 0 ? (
            <p className="map-panel-note">No matching pages</p>
          ) : (
            <ul className="map-panel-list" role="listbox" aria-label="Pages">
              {hits.map((p) => (
                <li key={p.id}>
                  <button
                    type="button"
                    role="option"
                    aria-selected={false}
                    className="map-panel-row"
                    onClick={() => {
                      close(false);
                      props.onPage(p);
                    }}
                  >
                    {p.icon ?? '📄'} {p.title || 'Untitled'}
                  </button>
                </li>
              ))}
            </ul>
          )}
        </div>
      )}
      <input
        ref={file}
        type="file"
        accept="application/pdf,.pdf"
        hidden
        aria-label="PDF to map"
        onChange={(e) => {
          const chosen = e.currentTarget.files?.[0];
          e.currentTarget.value = '';
          if (!chosen) return;
          close(false);
          props.onPdf(chosen);
        }}
      />
    </div>
  );
}

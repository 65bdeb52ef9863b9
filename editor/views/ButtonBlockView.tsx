import { useMemo, useRef, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { Settings } from 'lucide-react';
import type { Node as PmNode } from 'prosemirror-model';
import type { EditorView, NodeView, NodeViewConstructor } from 'prosemirror-view';
import type { BlockJson } from '../content/types';
import { EditorPopover } from '../ui/EditorPopover';
import { blockNodes, openableUrl, templateBlocks, withoutIds } from './blockActions';
import type { RichViewOptions } from './SyncedBlockView';

type Attrs = Record<string, unknown>;

interface ConfigProps extends RichViewOptions {
  attrs: Attrs;
  anchor: HTMLElement | null;
  write: (key: string, value: unknown) => void;
  onClose: () => void;
}

const PAGE_RESULTS = 6;

/** The "Configure button" pop-over: label, action and what the action needs. */
function ButtonConfig({ host, depth, kit, Surface, attrs, anchor, write, onClose }: ConfigProps) {
  const [query, setQuery] = useState('');
  const action = typeof attrs.action === 'string' ? attrs.action : 'insert';
  // The template editor starts from the stored blocks and then owns them while the pop-over is open.
  const initial = useMemo(() => templateBlocks(attrs.template), []); // eslint-disable-line react-hooks/exhaustive-deps
  const pageId = typeof attrs.pageId === 'string' ? attrs.pageId : null;
  const chosen = pageId ? host.getPage(pageId) : null;
  const pages = action === 'openPage' ? host.searchPages(query, PAGE_RESULTS + 1).filter((p) => p.id !== host.pageId).slice(0, PAGE_RESULTS) : [];
  return (
    <EditorPopover label="Configure button" anchor={anchor} onClose={onClose} className="button-config">
      <label className="button-config-field">
        <span>Label</span>
        <input type="text" autoFocus value={typeof attrs.label === 'string' ? attrs.label : ''} onChange={(e) => write('label', e.target.value)} />
      </label>
      <label className="button-config-field">
        <span>When clicked</span>
        <select value={action} onChange={(e) => write('action', e.target.value)}>
          <option value="insert">Insert blocks below</option>
          <option value="openPage">Open a page</option>
          <option value="openUrl">Open a link</option>
        </select>
      </label>
      {action === 'insert' && (
        <div className="button-config-field">
          <span>Blocks to insert</span>
          <div className="button-template">
            <Surface
              host={host}
              content={initial}
              onChange={(blocks: BlockJson[]) => write('template', JSON.stringify(blocks))}
              readOnly={false}
              depth={depth + 1}
              placeholder="Type the blocks this button inserts…"
              kit={kit}
            />
          </div>
        </div>
      )}
      {action === 'openPage' && (
        <div className="button-config-field">
          <span>Opens</span>
          {chosen && (
            <div className="button-chosen-page">
              {chosen.icon || '📄'} {chosen.title || 'Untitled'}
            </div>
          )}
          <input type="text" placeholder="Search pages…" aria-label="Search pages" value={query} onChange={(e) => setQuery(e.target.value)} />
          <div className="button-page-results" role="listbox" aria-label="Pages">
            {pages.map((p) => (
              <button key={p.id} type="button" role="option" aria-selected={p.id === pageId} onClick={() => write('pageId', p.id)}>
                {p.icon || '📄'} {p.title || 'Untitled'}
              </button>
            ))}
          </div>
        </div>
      )}
      {action === 'openUrl' && (
        <label className="button-config-field">
          <span>Link</span>
          <input type="url" placeholder="https://…" value={typeof attrs.url === 'string' ? attrs.url : ''} onChange={(e) => write('url', e.target.value)} />
        </label>
      )}
    </EditorPopover>
  );
}

interface ButtonProps extends RichViewOptions {
  attrs: Attrs;
  editable: boolean;
  press: () => boolean;
  write: (key: string, value: unknown) => void;
}

function ButtonBlock(props: ButtonProps) {
  const { attrs, editable, press } = props;
  const [open, setOpen] = useState(false);
  const gear = useRef<HTMLButtonElement>(null);
  const label = typeof attrs.label === 'string' && attrs.label !== '' ? attrs.label : 'Button';
  return (
    <div className="button-block-row">
      <button
        type="button"
        className="button-block-press"
        onClick={() => {
          // A press with nothing to do asks for what it should do.
          if (!press() && editable) setOpen(true);
        }}
      >
        {label}
      </button>
      {editable && (
        <button ref={gear} type="button" className="button-block-gear" aria-label="Configure button" title="Configure button" onClick={() => setOpen((o) => !o)}>
          <Settings size={14} />
        </button>
      )}
      {open && editable && <ButtonConfig {...props} anchor={gear.current} onClose={() => setOpen(false)} />}
    </div>
  );
}

/**
 * A button block: a press inserts its template below it, opens a page or opens
 * a link; the gear configures it. Its events stay its own.
 */
export function buttonBlockView(options: RichViewOptions): NodeViewConstructor {
  return (node, view: EditorView, getPos): NodeView => {
    const dom = document.createElement('div');
    dom.className = 'button-block';
    dom.setAttribute('data-type', 'buttonBlock');
    dom.contentEditable = 'false';
    const root = createRoot(dom);
    let current = node;
    const here = (): { pos: number; node: PmNode } | null => {
      const pos = getPos();
      const n = pos === undefined ? null : view.state.doc.nodeAt(pos);
      return pos !== undefined && n && n.type.name === 'buttonBlock' ? { pos, node: n } : null;
    };
    const write = (key: string, value: unknown) => {
      const at = here();
      if (!at || options.readOnly() || at.node.attrs[key] === value) return;
      view.dispatch(view.state.tr.setNodeAttribute(at.pos, key, value));
    };
    const press = (): boolean => {
      const at = here();
      if (!at) return false;
      const { attrs } = at.node;
      if (attrs.action === 'openPage') {
        if (typeof attrs.pageId !== 'string' || !attrs.pageId) return false;
        options.host.openPage(attrs.pageId);
        return true;
      }
      if (attrs.action === 'openUrl') {
        if (!openableUrl(attrs.url)) return false;
        window.open(attrs.url.trim(), '_blank', 'noopener,noreferrer');
        return true;
      }
      const nodes = blockNodes(withoutIds(templateBlocks(attrs.template)));
      if (nodes.length === 0) return false;
      if (options.readOnly()) return true;
      view.dispatch(view.state.tr.insert(at.pos + at.node.nodeSize, nodes).scrollIntoView());
      return true;
    };
    const render = (n: PmNode) => {
      if (typeof n.attrs.id === 'string') dom.setAttribute('data-id', n.attrs.id);
      root.render(<ButtonBlock {...options} attrs={n.attrs} editable={!options.readOnly()} press={press} write={write} />);
    };
    render(node);
    return {
      dom,
      update: (n) => {
        if (n.type !== current.type) return false;
        current = n;
        render(n);
        return true;
      },
      stopEvent: (event) => !event.type.startsWith('drag') && event.type !== 'drop',
      ignoreMutation: () => true,
      destroy: () => queueMicrotask(() => root.unmount()),
    };
  };
}

import { ChevronDown, ChevronRight, FileText } from 'lucide-react';
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { useStore } from '../../core/react/useStore';
import type { MapStore } from '../store';
import type { MapNode } from '../types';
import { outlineAdd, outlineCommand } from './outlineKeys';

interface OutlineViewProps {
  store: MapStore;
  title: string;
  readOnly: boolean;
  openNotes: (id: string) => void;
  renamed: (id: string, title: string) => void;
}

/** The map as an indented, editable list: the keyboard and screen-reader way to edit it. */
export function OutlineView({ store, title, readOnly, openNotes, renamed }: OutlineViewProps) {
  const snapshot = useStore(store, (s) => s.snapshot());
  const rows = useStore(store, (s) => s.ordered({ visibleOnly: true }));
  const fields = useRef(new Map<string, HTMLInputElement>());
  const [focusId, setFocusId] = useState<string | null>(null);

  // Focus goes to a row once it is drawn (a new idea, a moved one).
  useLayoutEffect(() => {
    if (!focusId) return;
    const field = fields.current.get(focusId);
    if (field) {
      field.focus();
      setFocusId(null);
    }
  }, [focusId, rows]);

  const linkedTo = (node: MapNode) =>
    store
      .edgesOf(node.id)
      .filter((e) => e.sourceId === node.id || !e.directed)
      .map((e) => ({ id: e.sourceId === node.id ? e.targetId : e.sourceId, label: e.label }));

  const onKey = (node: MapNode, e: React.KeyboardEvent<HTMLInputElement>) => {
    const cmd = outlineCommand(e, { editable: !readOnly, empty: e.currentTarget.value === '' && node.id !== snapshot.meta.centralNodeId });
    if (!cmd) return;
    e.preventDefault();
    e.stopPropagation();
    const at = rows.findIndex((r) => r.id === node.id);
    switch (cmd.kind) {
      case 'focus':
        fields.current.get(rows[at + cmd.delta]?.id)?.focus();
        break;
      case 'move':
        store.moveAmongSiblings(node.id, cmd.delta);
        setFocusId(node.id);
        break;
      case 'openNotes':
        openNotes(node.id);
        break;
      case 'add': {
        const made = outlineAdd(store, node.id);
        if (made) setFocusId(made);
        break;
      }
      case 'indent':
        store.indent(node.id);
        setFocusId(node.id);
        break;
      case 'outdent':
        store.outdent(node.id);
        setFocusId(node.id);
        break;
      case 'deleteEmpty': {
        const before = rows[at - 1]?.id ?? null;
        store.deleteNodes([node.id], 'lift');
        setFocusId(before);
        break;
      }
      case 'toggleCollapse':
        if (store.childrenOf(node.id).length > 0) store.updateNode(node.id, { collapsed: !node.collapsed });
        break;
    }
  };

  return (
    <div className="map-outline" role="region" aria-label="Outline">
      <h2 className="map-outline-heading">{title || 'Untitled map'}</h2>
      <p className="map-panel-note">Outline view — the same map as the canvas. Enter new idea · Tab / ⇧Tab indent · Alt ↑↓ reorder · ⌘/Ctrl Enter open notes</p>
      <ul className="map-outline-list" role="tree" aria-label="Map outline">
        {rows.map((node) => {
          const depth = snapshot.depth.get(node.id) ?? 0;
          const children = store.childrenOf(node.id).length;
          const hidden = node.collapsed ? store.descendants(node.id).length : 0;
          const links = linkedTo(node);
          const firstLine = node.description.trim().split('\n')[0];
          const name = node.title || 'Untitled';
          return (
            <li key={node.id} className="map-outline-row" role="treeitem" aria-label={name} aria-level={depth + 1} aria-expanded={children > 0 ? !node.collapsed : undefined} style={{ paddingLeft: depth * 22 }}>
              <div className="map-outline-line">
                {children > 0 ? (
                  <button
                    type="button"
                    className="map-outline-toggle"
                    aria-label={`${name}: ${children === 1 ? '1 idea inside' : `${children} ideas inside`}`}
                    disabled={readOnly}
                    onClick={() => store.updateNode(node.id, { collapsed: !node.collapsed })}
                  >
                    {node.collapsed ? <ChevronRight size={14} /> : <ChevronDown size={14} />}
                  </button>
                ) : (
                  <span className="map-outline-toggle" />
                )}
                <OutlineTitle node={node} readOnly={readOnly} register={(el) => (el ? fields.current.set(node.id, el) : fields.current.delete(node.id))} onKey={(e) => onKey(node, e)} onRename={(t) => {
                  store.updateNode(node.id, { title: t }, { merge: true });
                  renamed(node.id, t);
                }} />
                <button type="button" className="map-outline-notes" aria-label="Open notes page" title="Open notes page" onClick={() => openNotes(node.id)}>
                  <FileText size={13} />
                </button>
              </div>
              {(firstLine || node.tags.length > 0 || hidden > 0 || links.length > 0) && (
                <div className="map-outline-detail">
                  {firstLine && <span>{firstLine}</span>}
                  {node.tags.length > 0 && <span>{node.tags.map((t) => `#${t}`).join(' ')}</span>}
                  {hidden > 0 && <span>{hidden} hidden</span>}
                  {links.length > 0 && (
                    <span>
                      Linked to:{' '}
                      {links.map((l) => (
                        <button key={l.id} type="button" className="map-panel-row" onClick={() => setFocusId(l.id)}>
                          {snapshot.nodes.get(l.id)?.title || 'Untitled'}
                          {l.label ? ` (${l.label})` : ''}
                        </button>
                      ))}
                    </span>
                  )}
                </div>
              )}
            </li>
          );
        })}
      </ul>
    </div>
  );
}

function OutlineTitle({ node, readOnly, register, onKey, onRename }: { node: MapNode; readOnly: boolean; register: (el: HTMLInputElement | null) => void; onKey: (e: React.KeyboardEvent<HTMLInputElement>) => void; onRename: (title: string) => void }) {
  const [text, setText] = useState(node.title);
  const focused = useRef(false);
  useEffect(() => {
    if (!focused.current) setText(node.title);
  }, [node.title]);
  return (
    <input
      ref={register}
      className="map-outline-title"
      aria-label="Idea title"
      placeholder="Untitled"
      value={text}
      readOnly={readOnly}
      onFocus={() => {
        focused.current = true;
      }}
      onBlur={() => {
        focused.current = false;
        setText(node.title);
      }}
      onChange={(e) => {
        setText(e.currentTarget.value);
        if (!readOnly) onRename(e.currentTarget.value);
      }}
      onKeyDown={onKey}
    />
  );
}

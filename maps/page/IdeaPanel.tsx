import { FileText, Link2, Plus, Trash2, X } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { toast } from '../../core/shared/toast';
import { useStore } from '../../core/react/useStore';
import type { MapStore } from '../store';
import type { MapPageLinks } from './mapPanelDeps';
import { addTag, cleanCategory, connectionsOf, IMPORTANCE, notesPreview, pageChoices, pathText } from './panelFields';
import { PanelText } from './PanelText';
import { Attachments } from './Attachments';
import { ColourSwatches, GroupChoice, type PanelCommands } from './panelParts';

interface IdeaPanelProps {
  store: MapStore;
  id: string;
  readOnly: boolean;
  pages?: MapPageLinks;
  mapPageId?: string;
  commands: PanelCommands;
}

/** Everything about one idea: its text, looks, tags, group, linked pages and connections. */
export function IdeaPanel({ store, id, readOnly, pages, mapPageId, commands }: IdeaPanelProps) {
  const node = useStore(store, (s) => s.snapshot().nodes.get(id), [id]);
  const snapshot = useStore(store, (s) => s.snapshot());
  const [tag, setTag] = useState('');
  const [picking, setPicking] = useState(false);
  const iconButton = useRef<HTMLButtonElement>(null);
  // A tag typed but not yet added is kept however the panel goes away.
  const pendingTag = useRef('');
  pendingTag.current = tag;
  useEffect(
    () => () => {
      const current = store.node(id);
      const next = current && !readOnly ? addTag(current.tags, pendingTag.current) : null;
      if (next) store.updateNode(id, { tags: next });
    },
    [store, id, readOnly],
  );
  if (!node) return null;
  const categories = [...new Set([...snapshot.nodes.values()].map((n) => n.category).filter((c): c is string => !!c))].sort((a, b) => a.localeCompare(b));
  const parent = snapshot.parentOf.get(id);
  const notes = node.pageId && pages?.page(node.pageId) ? pages.textOf(node.pageId) : '';
  const preview = notes ? notesPreview(notes) : null;
  const connections = connectionsOf(store, id);
  const hasChildren = store.childrenOf(id).length > 0;
  const central = id === snapshot.meta.centralNodeId;
  const update = (patch: Parameters<MapStore['updateNode']>[1], merge = false) => {
    if (!readOnly) store.updateNode(id, patch, merge ? { merge: true } : {});
  };
  const commitTag = () => {
    const next = addTag(node.tags, tag);
    if (next) update({ tags: next });
    pendingTag.current = '';
    setTag('');
  };
  const IconPicker = pages?.IconPicker;

  return (
    <>
      <h2 className="map-panel-heading">Idea</h2>
      {parent && <p className="map-panel-path">{pathText(store, id)}</p>}
      <button type="button" className="map-panel-notes" onClick={() => commands.openNotes(id)}>
        <FileText size={16} />
        <span>
          <strong>{node.pageId ? 'Open notes page' : 'Create notes page'}</strong>
          <small>{node.pageId ? 'Full notes for this topic, in the editor' : 'A page for this topic’s notes, linked to this idea'}</small>
        </span>
      </button>
      {preview && <p className="map-panel-preview">{preview}</p>}
      {node.aiUnverified && (
        <p className="map-panel-ai">
          AI-generated: verify against current guidelines.
          {!readOnly && (
            <button type="button" className="map-panel-link" onClick={() => update({ aiUnverified: false })}>
              Mark as checked
            </button>
          )}
        </p>
      )}
      <label className="map-panel-field">
        <span>Title</span>
        <PanelText
          label="Title"
          value={node.title}
          placeholder="Untitled"
          readOnly={readOnly}
          onChange={(title) => {
            update({ title }, true);
            commands.renamed(id, title);
          }}
        />
      </label>
      <label className="map-panel-field">
        <span>Description</span>
        <PanelText label="Description" value={node.description} placeholder="A short summary shown on the map" multiline readOnly={readOnly} onChange={(description) => update({ description }, true)} />
      </label>
      <label className="map-panel-field">
        <span>Category</span>
        <PanelText label="Category" value={node.category ?? ''} placeholder="None" readOnly={readOnly} list={`map-categories-${id}`} onChange={(c) => update({ category: cleanCategory(c) }, true)} />
        <datalist id={`map-categories-${id}`}>
          {categories.map((c) => (
            <option key={c} value={c} />
          ))}
        </datalist>
      </label>
      {IconPicker && (
        <div className="map-panel-field">
          <span>Icon</span>
          <button ref={iconButton} type="button" className="map-panel-icon" disabled={readOnly} aria-label="Choose icon" onClick={() => setPicking(true)}>
            {node.icon ?? <Plus size={14} />}
          </button>
          {picking && (
            <IconPicker
              anchor={iconButton.current}
              label="Choose icon"
              hasValue={!!node.icon}
              onPick={(icon) => {
                setPicking(false);
                update({ icon });
                if (node.pageId) pages?.setIcon(node.pageId, icon);
              }}
              onRemove={() => {
                setPicking(false);
                update({ icon: null });
                if (node.pageId) pages?.setIcon(node.pageId, null);
              }}
              onClose={() => setPicking(false)}
            />
          )}
        </div>
      )}
      <ColourSwatches store={store} ids={[id]} current={node.colour} readOnly={readOnly} />
      <div className="map-panel-field" role="group" aria-label="Importance">
        <span>Importance</span>
        <div className="map-segments">
          {IMPORTANCE.map((i) => (
            <button key={i.size} type="button" className={node.size === i.size ? 'is-chosen' : ''} aria-pressed={node.size === i.size} disabled={readOnly} onClick={() => update({ size: i.size })}>
              {i.label}
            </button>
          ))}
        </div>
      </div>
      <div className="map-panel-field">
        <span>Tags</span>
        <div className="map-chips">
          {node.tags.map((t) => (
            <span key={t} className="map-chip">
              #{t}
              {!readOnly && (
                <button type="button" aria-label={`Remove tag ${t}`} onClick={() => update({ tags: node.tags.filter((x) => x !== t) })}>
                  <X size={11} />
                </button>
              )}
            </span>
          ))}
        </div>
        {!readOnly && (
          <input
            className="map-panel-input"
            aria-label="Add a tag and press Enter"
            placeholder="Add a tag and press Enter"
            value={tag}
            onChange={(e) => {
              const text = e.currentTarget.value;
              if (text.includes(',')) {
                const next = addTag(node.tags, text.replace(/,/g, ''));
                if (next) update({ tags: next });
                pendingTag.current = '';
                setTag('');
              } else setTag(text);
            }}
            onKeyDown={(e) => {
              if (e.key === 'Enter') {
                e.preventDefault();
                commitTag();
              }
            }}
            // A tag typed and left without Enter is still kept.
            onBlur={() => tag.trim() && commitTag()}
          />
        )}
      </div>
      <GroupChoice store={store} ids={[id]} readOnly={readOnly} commands={commands} />
      {pages && <LinkedPages store={store} id={id} readOnly={readOnly} pages={pages} mapPageId={mapPageId} />}
      <Attachments store={store} id={id} readOnly={readOnly} />
      <div className="map-panel-field">
        <span>{connections.length > 0 ? `Connections · ${connections.length}` : 'Connections'}</span>
        {connections.length === 0 ? (
          <p className="map-panel-note">Drag from the gold dot on the right of an idea to link it to another.</p>
        ) : (
          <ul className="map-panel-list">
            {connections.map((c) => (
              <li key={c.edgeId}>
                <button type="button" className="map-panel-row" onClick={() => commands.selectEdge(c.edgeId)}>
                  {c.arrow}
                  {c.title}
                  {c.label ? ` · ${c.label}` : ''}
                </button>
              </li>
            ))}
          </ul>
        )}
      </div>
      {!readOnly && (
        <div className="map-panel-actions">
          <button type="button" onClick={() => commands.run('addChild')}>
            <Plus size={13} /> Child
          </button>
          <button type="button" onClick={() => commands.run('addSibling')}>
            <Plus size={13} /> Sibling
          </button>
          <button type="button" onClick={() => commands.run('duplicate')}>
            Duplicate
          </button>
          {hasChildren && (
            <button type="button" onClick={() => update({ collapsed: !node.collapsed })}>
              {node.collapsed ? 'Expand' : 'Collapse'}
            </button>
          )}
          {!central && (
            <button type="button" className="is-danger" onClick={() => commands.run('delete')}>
              <Trash2 size={13} /> Delete
            </button>
          )}
        </div>
      )}
    </>
  );
}

function LinkedPages({ store, id, readOnly, pages, mapPageId }: { store: MapStore; id: string; readOnly: boolean; pages: MapPageLinks; mapPageId?: string }) {
  const node = useStore(store, (s) => s.snapshot().nodes.get(id), [id]);
  const [query, setQuery] = useState<string | null>(null);
  if (!node) return null;
  const hits = query === null || !query.trim() ? [] : pageChoices(pages.search(query, 8 + node.linkedPageIds.length + 3), node, mapPageId);
  const link = (pageId: string, title: string) => {
    store.updateNode(id, { linkedPageIds: [...node.linkedPageIds, pageId] });
    setQuery(null);
    toast(`Linked “${title || 'Untitled'}” — it now shows this map in its backlinks`);
  };
  return (
    <div className="map-panel-field">
      <span>Linked pages</span>
      <ul className="map-panel-list">
        {node.linkedPageIds.map((pid) => {
          const page = pages.page(pid);
          return (
            <li key={pid} className="map-panel-linked">
              <button type="button" className="map-panel-row" disabled={!page} onClick={() => pages.open(pid)}>
                {page?.icon ? `${page.icon} ` : ''}
                {page ? page.title || 'Untitled' : 'Missing page'}
              </button>
              {!readOnly && (
                <button type="button" aria-label="Remove link" title="Remove link" onClick={() => store.updateNode(id, { linkedPageIds: node.linkedPageIds.filter((x) => x !== pid) })}>
                  <X size={12} />
                </button>
              )}
            </li>
          );
        })}
      </ul>
      {!readOnly &&
        (query === null ? (
          <button type="button" className="map-panel-link" onClick={() => setQuery('')}>
            <Link2 size={13} /> Link a workspace page
          </button>
        ) : (
          <div className="map-page-search">
            <input
              className="map-panel-input"
              aria-label="Search pages…"
              placeholder="Search pages…"
              autoFocus
              value={query}
              onChange={(e) => setQuery(e.currentTarget.value)}
              onKeyDown={(e) => {
                if (e.key === 'Escape') {
                  e.preventDefault();
                  e.stopPropagation();
                  setQuery(null);
                } else if (e.key === 'Enter' && hits[0]) {
                  e.preventDefault();
                  link(hits[0].id, hits[0].title);
                }
              }}
            />
            {hits.length === 0 ? (
              query.trim() && <p className="map-panel-note">No matching pages</p>
            ) : (
              <ul className="map-panel-list" role="listbox" aria-label="Pages">
                {hits.map((p) => (
                  <li key={p.id}>
                    <button type="button" role="option" aria-selected={false} className="map-panel-row" onClick={() => link(p.id, p.title)}>
                      {p.icon ? `${p.icon} ` : ''}
                      {p.title || 'Untitled'}
                    </button>
                  </li>
                ))}
              </ul>
            )}
          </div>
        ))}
    </div>
  );
}

import { ArrowLeftRight, Trash2 } from 'lucide-react';
import { useStore } from '../../core/react/useStore';
import type { MapStore } from '../store';
import type { PanelCommands } from './panelParts';
import { PanelText } from './PanelText';

/** One link: its ends, label, strength and direction. */
export function LinkPanel({ store, id, readOnly, commands }: { store: MapStore; id: string; readOnly: boolean; commands: PanelCommands }) {
  const edge = useStore(store, (s) => s.snapshot().edges.get(id), [id]);
  const snapshot = useStore(store, (s) => s.snapshot());
  if (!edge) return null;
  const title = (nodeId: string) => snapshot.nodes.get(nodeId)?.title || 'Untitled';
  return (
    <>
      <h2 className="map-panel-heading">Link</h2>
      <div className="map-link-ends">
        <button type="button" className="map-panel-row" onClick={() => commands.selectIdea(edge.sourceId)}>
          {title(edge.sourceId)}
        </button>
        <span className="map-panel-note">{edge.directed ? '↓ leads to' : '↕ linked with'}</span>
        <button type="button" className="map-panel-row" onClick={() => commands.selectIdea(edge.targetId)}>
          {title(edge.targetId)}
        </button>
      </div>
      <label className="map-panel-field">
        <span>Label</span>
        <PanelText label="Label" value={edge.label} placeholder="e.g. causes, raises risk of" readOnly={readOnly} onChange={(label) => store.updateEdge(id, { label }, { merge: true })} />
      </label>
      <label className="map-panel-field">
        <span>Strength · {edge.strength}</span>
        <input type="range" min={1} max={5} step={1} aria-label="Strength" value={edge.strength} disabled={readOnly} onChange={(e) => store.updateEdge(id, { strength: Number(e.currentTarget.value) })} />
        <small className="map-panel-note">Thicker line, and impulses travel along it more often.</small>
      </label>
      <label className="map-panel-check">
        <input type="checkbox" checked={edge.directed} disabled={readOnly} onChange={(e) => store.updateEdge(id, { directed: e.currentTarget.checked })} /> Has a direction
      </label>
      {!readOnly && (
        <div className="map-panel-actions">
          {edge.directed && (
            <button type="button" onClick={() => store.reverseEdge(id)}>
              <ArrowLeftRight size={13} /> Reverse
            </button>
          )}
          <button type="button" className="is-danger" onClick={() => store.deleteEdges([id])}>
            <Trash2 size={13} /> Delete link
          </button>
        </div>
      )}
    </>
  );
}

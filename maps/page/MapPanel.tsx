import { useStore } from '../../core/react/useStore';
import { LAYOUT_LABELS } from '../layouts';
import type { MapStore } from '../store';
import { LAYOUTS, type MapLayout } from '../types';
import { PanelText } from './PanelText';
import { mapPrefs } from './mapPrefs';

/** The map's own settings: its counts, layout and groups. */
export function MapPanel({ store, readOnly }: { store: MapStore; readOnly: boolean }) {
  const snapshot = useStore(store, (s) => s.snapshot());
  const groups = [...snapshot.groups.values()];
  const prefs = useStore(mapPrefs, (p) => p.get());
  const canvas = prefs.canvas;
  return (
    <>
      <h2 className="map-panel-heading">Map</h2>
      <p className="map-panel-note">
        {snapshot.nodes.size} ideas · {snapshot.edges.size} links · {groups.length} groups
      </p>
      <label className="map-panel-field">
        <span>Layout</span>
        <select className="map-panel-input" aria-label="Layout" value={snapshot.meta.layout} disabled={readOnly} onChange={(e) => store.setLayout(e.currentTarget.value as MapLayout)}>
          {LAYOUTS.map((l) => (
            <option key={l} value={l}>
              {LAYOUT_LABELS[l]}
            </option>
          ))}
        </select>
      </label>
      <div className="map-panel-field" role="group" aria-label="Canvas">
        <span>Canvas</span>
        <div className="map-segments">
          {(
            [
              ['dark', 'Dark'],
              ['light', 'Light'],
              ['app', 'Match the app'],
            ] as const
          ).map(([value, label]) => (
            <button key={value} type="button" className={canvas === value ? 'is-chosen' : ''} aria-pressed={canvas === value} onClick={() => mapPrefs.set({ canvas: value })}>
              {label}
            </button>
          ))}
        </div>
      </div>
      {(
        [
          ['animation', 'Living animation (breathing, impulses)'],
          ['texture', 'Faint neural texture'],
          ['minimap', 'Minimap'],
        ] as const
      ).map(([key, label]) => (
        <label key={key} className="map-panel-check">
          <input type="checkbox" checked={prefs[key]} onChange={(e) => mapPrefs.set({ [key]: e.currentTarget.checked })} /> {label}
        </label>
      ))}
      {groups.length > 0 && (
        <div className="map-panel-field">
          <span>Groups</span>
          <ul className="map-panel-list">
            {groups.map((g) => (
              <li key={g.id} className="map-panel-linked">
                <GroupName store={store} id={g.id} label={g.label} readOnly={readOnly} />
                {!readOnly && (
                  <button type="button" title="Ungroup" aria-label={`Ungroup ${g.label || 'Untitled group'}`} onClick={() => store.deleteGroup(g.id)}>
                    Ungroup
                  </button>
                )}
              </li>
            ))}
          </ul>
        </div>
      )}
    </>
  );
}

// A group's name is stored when its field is left, not on every key.
function GroupName({ store, id, label, readOnly }: { store: MapStore; id: string; label: string; readOnly: boolean }) {
  return <PanelText label="Group name" value={label} placeholder="Untitled group" readOnly={readOnly} onChange={(text) => store.updateGroup(id, { label: text }, { merge: true })} />;
}

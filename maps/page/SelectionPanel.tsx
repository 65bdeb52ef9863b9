import { Trash2 } from 'lucide-react';
import { useStore } from '../../core/react/useStore';
import type { MapStore } from '../store';
import { ColourSwatches, GroupChoice, type PanelCommands } from './panelParts';

/** Several ideas at once: colour, group, duplicate and delete for all of them. */
export function SelectionPanel({ store, ids, readOnly, commands }: { store: MapStore; ids: readonly string[]; readOnly: boolean; commands: PanelCommands }) {
  const colours = useStore(store, (s) => [...new Set(ids.map((id) => s.node(id)?.colour ?? null))], [ids.join(' ')]);
  return (
    <>
      <h2 className="map-panel-heading">{ids.length} ideas selected</h2>
      {!readOnly && (
        <>
          <ColourSwatches store={store} ids={ids} current={colours.length === 1 ? colours[0] : undefined} readOnly={readOnly} />
          <GroupChoice store={store} ids={ids} readOnly={readOnly} commands={commands} />
          <div className="map-panel-actions">
            <button type="button" onClick={() => commands.run('duplicate')}>
              Duplicate
            </button>
            <button type="button" className="is-danger" onClick={() => commands.run('delete')}>
              <Trash2 size={13} /> Delete
            </button>
          </div>
        </>
      )}
    </>
  );
}

import { useStore } from '../../core/react/useStore';
import { PALETTE, PALETTE_LABELS } from '../canvas/palette';
import type { MapStore } from '../store';

/** What the panels ask of the map view around them. */
export interface PanelCommands {
  openNotes(id: string): void;
  renamed(id: string, title: string): void;
  /** Selects the idea and centres the view on it. */
  selectIdea(id: string): void;
  selectEdge(id: string): void;
  /** Runs a canvas command on the selection. */
  run(command: 'addChild' | 'addSibling' | 'duplicate' | 'delete'): void;
  /** Opens the group dialog for these ideas. */
  newGroup(ids: readonly string[]): void;
}

const NEW_GROUP = '\u0000new';

/** "Group": none, each group by label, or a new one through the group dialog. */
export function GroupChoice({ store, ids, readOnly, commands }: { store: MapStore; ids: readonly string[]; readOnly: boolean; commands: PanelCommands }) {
  const groups = useStore(store, (s) => [...s.snapshot().groups.values()]);
  const nodes = useStore(store, (s) => ids.map((id) => s.snapshot().nodes.get(id)), [ids.join(' ')]);
  const shared = nodes.every((n) => n?.groupId === nodes[0]?.groupId) ? (nodes[0]?.groupId ?? '') : '';
  return (
    <label className="map-panel-field">
      <span>Group</span>
      <select
        className="map-panel-input"
        aria-label="Group"
        value={shared}
        disabled={readOnly}
        onChange={(e) => {
          const v = e.currentTarget.value;
          if (v === NEW_GROUP) commands.newGroup(ids);
          else store.setGroup(ids, v || null);
        }}
      >
        <option value="">None</option>
        {groups.map((g) => (
          <option key={g.id} value={g.id}>
            {g.label || 'Untitled group'}
          </option>
        ))}
        <option value={NEW_GROUP}>New group…</option>
      </select>
    </label>
  );
}

/** "Colour" swatches; a choice applies to every listed idea in one undo step. */
export function ColourSwatches({ store, ids, current, readOnly }: { store: MapStore; ids: readonly string[]; current: string | null | undefined; readOnly: boolean }) {
  return (
    <div className="map-panel-field" role="group" aria-label="Colour">
      <span>Colour</span>
      <div className="map-swatches">
        {[null, ...PALETTE].map((c) => (
          <button
            key={c ?? 'default'}
            type="button"
            className={`map-swatch${current === c ? ' is-chosen' : ''}`}
            data-colour={c ?? 'default'}
            title={c ? PALETTE_LABELS[c] : 'Default'}
            aria-label={c ? PALETTE_LABELS[c] : 'Default'}
            aria-pressed={current === c}
            disabled={readOnly}
            onClick={() => store.transact(() => ids.forEach((id) => store.updateNode(id, { colour: c })))}
          />
        ))}
      </div>
    </div>
  );
}

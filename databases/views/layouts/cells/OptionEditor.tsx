import { X } from 'lucide-react';
import { useState } from 'react';
import { statusGroupOf } from '../../../values/options';
import {
  chosenOptions,
  moveHighlight,
  optionEditorTitle,
  optionRows,
  optionSearchLabel,
  optionSearchPlaceholder,
  OPTIONS_EMPTY,
  pickOption,
  withoutLastOption,
  type OptionRow,
} from '../../../values/optionEditor';
import { Tag } from './CellView';
import type { EditorProps } from './editorTypes';
import { useOpenFocus } from './useOpenFocus';

/** Select, multi-select and status: chosen tags, a search box and the options; every pick is written at once. */
export function OptionEditor({ store, database, property, row, close }: EditorProps) {
  const [search, setSearch] = useState('');
  const field = useOpenFocus<HTMLInputElement>();
  const [highlight, setHighlight] = useState(0);
  // The latest property: creating an option changes it under us.
  const current = database.properties.find((p) => p.id === property.id) ?? property;
  const value = row.values[property.id];
  const [picked, setPicked] = useState<unknown>(value);
  const chosen = chosenOptions(current, picked);
  const rows = optionRows(current, search);
  const tag = (id: string, name: string, color: (typeof chosen)[number]['color']) =>
    current.type === 'status' ? { id, name, color, group: statusGroupOf(current, id)?.id ?? 'todo' } : { id, name, color };

  const write = (next: unknown) => {
    setPicked(next);
    store.setValue(row.id, property.id, next);
  };

  const choose = (r: OptionRow) => {
    let id: string;
    if (r.kind === 'create') id = store.addOption(database.id, property.id, r.name, { color: r.color }).id;
    else id = r.option.id;
    const { value: next, close: done } = pickOption(property.type, picked, id);
    write(next);
    setSearch('');
    setHighlight(0);
    if (done) close();
  };

  return (
    <div className="db-editor-options">
      <div className="db-editor-chosen">
        {chosen.map((o) => (
          <span key={o.id} className="db-chosen">
            <Tag tag={tag(o.id, o.name, o.color)} />
            <button
              type="button"
              aria-label={`Remove ${o.name}`}
              onClick={() => write(property.type === 'multi_select' ? pickOption('multi_select', picked, o.id).value : null)}
            >
              <X size={12} aria-hidden="true" />
            </button>
          </span>
        ))}
        <input
          ref={field}
          value={search}
          aria-label={optionSearchLabel(property.name)}
          placeholder={optionSearchPlaceholder(chosen.length)}
          onChange={(e) => {
            setSearch(e.target.value);
            setHighlight(0);
          }}
          onKeyDown={(e) => {
            if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
              e.preventDefault();
              setHighlight((h) => moveHighlight(h, rows.length, e.key === 'ArrowDown' ? 1 : -1));
            } else if (e.key === 'Enter') {
              e.preventDefault();
              const r = rows[highlight];
              if (r) choose(r);
            } else if (e.key === 'Backspace' && search === '' && property.type === 'multi_select') {
              write(withoutLastOption(picked));
            }
          }}
        />
      </div>
      <p className="db-editor-title">{optionEditorTitle(property.type)}</p>
      {rows.length === 0 && <p className="db-editor-empty">{OPTIONS_EMPTY}</p>}
      <div role="listbox" aria-label={optionEditorTitle(property.type)}>
        {rows.map((r, i) => (
          <div
            key={r.kind === 'create' ? 'create' : r.option.id}
            role="option"
            aria-selected={i === highlight}
            className={`db-editor-row${i === highlight ? ' active' : ''}`}
            onMouseEnter={() => setHighlight(i)}
            onMouseDown={(e) => e.preventDefault()}
            onClick={() => choose(r)}
          >
            {r.kind === 'create' ? (
              <>
                <span>Create</span> <Tag tag={{ id: 'new', name: r.name, color: r.color }} />
              </>
            ) : (
              <Tag tag={tag(r.option.id, r.option.name, r.option.color)} />
            )}
          </div>
        ))}
      </div>
    </div>
  );
}

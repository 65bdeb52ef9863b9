import { Check, MoreHorizontal, X } from 'lucide-react';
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
import { optionColourLabels, optionColours, type PropertyOption } from '../../../model/types';
import { attempt } from '../shared/actions';
import { Tag } from './CellView';
import type { EditorProps } from './editorTypes';
import { useOpenFocus } from './useOpenFocus';

/** The small edit menu of one option: its name (saved when the menu closes), "Delete" and "Colours". */
function OptionEdit({ option, onClose, onRename, onDelete, onColour }: { option: PropertyOption; onClose(): void; onRename(name: string): void; onDelete(): void; onColour(c: PropertyOption['color']): void }) {
  const [name, setName] = useState(option.name);
  const done = () => {
    if (name.trim() !== '' && name.trim() !== option.name) onRename(name.trim());
    onClose();
  };
  return (
    <div className="db-option-edit" role="group" aria-label={`Edit option ${option.name}`} onMouseDown={(e) => e.stopPropagation()}>
      <input
        aria-label="Option name"
        value={name}
        onChange={(e) => setName(e.target.value)}
        onBlur={done}
        onKeyDown={(e) => {
          if (e.key === 'Enter') {
            e.preventDefault();
            e.stopPropagation();
            done();
          }
        }}
      />
      <button type="button" className="db-option-delete" onMouseDown={(e) => e.preventDefault()} onClick={onDelete}>
        Delete
      </button>
      <div role="group" aria-label="Colours" className="db-option-colours">
        {optionColours.map((c) => (
          <button key={c} type="button" aria-pressed={option.color === c} onMouseDown={(e) => e.preventDefault()} onClick={() => onColour(c)}>
            <span className={`db-tag db-swatch db-colour-${c}`} aria-hidden="true" />
            {optionColourLabels[c]}
            {option.color === c && <Check size={12} aria-hidden="true" />}
          </button>
        ))}
      </div>
    </div>
  );
}

/** Select, multi-select and status: chosen tags, a search box and the options; every pick is written at once. */
export function OptionEditor({ store, database, property, row, close }: EditorProps) {
  const [search, setSearch] = useState('');
  const field = useOpenFocus<HTMLInputElement>();
  const [highlight, setHighlight] = useState(0);
  const [editingOption, setEditingOption] = useState<string | null>(null);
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
              <>
                <Tag tag={tag(r.option.id, r.option.name, r.option.color)} />
                <button
                  type="button"
                  className="db-option-more"
                  aria-label={`Edit option ${r.option.name}`}
                  onClick={(e) => {
                    e.stopPropagation();
                    setEditingOption((id) => (id === r.option.id ? null : r.option.id));
                  }}
                >
                  <MoreHorizontal size={14} aria-hidden="true" />
                </button>
              </>
            )}
          </div>
        ))}
      </div>
      {editingOption &&
        (() => {
          const option = (current.options ?? []).find((o) => o.id === editingOption);
          if (!option) return null;
          return (
            <OptionEdit
              key={option.id}
              option={option}
              onClose={() => setEditingOption(null)}
              onRename={(name) => attempt(() => store.updateOption(database.id, property.id, option.id, { name }))}
              onColour={(color) => attempt(() => store.updateOption(database.id, property.id, option.id, { color }))}
              onDelete={() => {
                setEditingOption(null);
                attempt(() => store.deleteOption(database.id, property.id, option.id));
              }}
            />
          );
        })()}
    </div>
  );
}

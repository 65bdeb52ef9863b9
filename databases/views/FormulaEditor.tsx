import { useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { isApplePlatform } from '../../core/prefs/keys';
import type { Completions } from '../formula/completions';
import { editorInfos, previewFormula } from '../formula/preview';
import type { DatabaseStore } from '../model/store';
import type { Database, Property } from '../model/types';
import {
  applySuggestion,
  editorTitle,
  FORMULA_PLACEHOLDER,
  formulaPieces,
  helpText,
  insertAtSelection,
  KIND_MARKS,
  previewComputer,
  referenceSections,
  suggestionHelp,
  suggestionsAt,
  suggestsWhileTyping,
  type Help,
} from './formulaEditor';
import { useViewKit } from './kit';

interface FormulaEditorProps {
  store: DatabaseStore;
  database: Database;
  property: Property;
  onClose(): void;
}

/**
 * The formula editor: a coloured input with the error underlined, the first row's
 * result, suggestions, the reference list and a help panel. Leaving it any way but
 * "Cancel" keeps the text.
 */
export function FormulaEditor({ store, database, property, onClose }: FormulaEditorProps) {
  const { Dialog } = useViewKit();
  const stored = property.formula?.expression ?? '';
  const [text, setText] = useState(stored);
  const [list, setList] = useState<Completions | null>(null);
  const [active, setActive] = useState(0);
  const [pointed, setPointed] = useState<Help | null>(null);
  const input = useRef<HTMLTextAreaElement>(null);
  const colours = useRef<HTMLDivElement>(null);
  const apple = isApplePlatform();

  const infos = useMemo(() => editorInfos(database, property.id), [database, property.id]);
  const rows = store.rows(database.id);
  const preview = previewFormula(database, property.id, text, rows, previewComputer(store.computer(), database, rows));
  const pieces = formulaPieces(text, preview.error);
  const sections = useMemo(() => referenceSections(infos), [infos]);
  const help = list ? suggestionHelp(list.items[active], infos) : (pointed ?? { kind: 'general' as const });

  const save = () => {
    if (text !== (property.formula?.expression ?? '')) store.updateProperty(database.id, property.id, { formula: { expression: text } });
  };
  const keep = () => {
    save();
    onClose();
  };
  const done = () => {
    save();
    // With an error the editor stays, showing it, so it can be mended.
    if (!preview.error) onClose();
  };

  const place = (next: { text: string; cursor: number }, reopen: boolean) => {
    setText(next.text);
    const box = input.current;
    requestAnimationFrame(() => {
      box?.focus();
      box?.setSelectionRange(next.cursor, next.cursor);
    });
    setActive(0);
    setList(reopen ? suggestionsAt(next.text, next.cursor, infos) : null);
  };
  const choose = (index: number) => {
    if (!list) return;
    const item = list.items[index];
    if (!item) return;
    // A function keeps the list open for its arguments.
    place(applySuggestion(text, list, item), item.kind === 'function');
  };
  const insertReference = (insert: string) => {
    const box = input.current;
    const from = box?.selectionStart ?? text.length;
    const to = box?.selectionEnd ?? text.length;
    place(insertAtSelection(text, from, to, insert), insert.endsWith('('));
  };

  const onKeyDown = (e: KeyboardEvent<HTMLTextAreaElement>) => {
    const mod = apple ? e.metaKey : e.ctrlKey;
    if (mod && e.key === 'Enter') {
      e.preventDefault();
      done();
      return;
    }
    if (e.ctrlKey && (e.key === ' ' || e.code === 'Space')) {
      e.preventDefault();
      const cursor = e.currentTarget.selectionStart;
      setActive(0);
      setList(suggestionsAt(text, cursor, infos));
      return;
    }
    if (!list) return;
    const n = list.items.length;
    if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      setActive((i) => (e.key === 'ArrowDown' ? (i + 1) % n : (i - 1 + n) % n));
    } else if (e.key === 'Enter' || e.key === 'Tab') {
      e.preventDefault();
      choose(active);
    } else if (e.key === 'Escape') {
      e.preventDefault();
      e.stopPropagation();
      setList(null);
    }
  };

  const statusId = `formula-status-${property.id}`;
  const listId = `formula-suggestions-${property.id}`;
  return (
    <Dialog label={editorTitle(property.name)} title={property.name} onClose={keep} className="db-formula-editor" initialFocus="textarea">
      <div className="db-formula-box">
        <div ref={colours} className="db-formula-colours" aria-hidden="true">
          {pieces.map((p, i) => (
            <span key={i} className={`${p.style ? `db-fx-${p.style}` : ''}${p.error ? ' db-formula-error' : ''}`}>
              {p.text}
            </span>
          ))}
          {'\n'}
        </div>
        <textarea
          ref={input}
          aria-label="Formula"
          role="combobox"
          aria-expanded={!!list}
          aria-controls={listId}
          aria-autocomplete="list"
          aria-activedescendant={list ? `${listId}-${active}` : undefined}
          aria-describedby={statusId}
          aria-invalid={!!preview.error}
          placeholder={FORMULA_PLACEHOLDER}
          spellCheck={false}
          value={text}
          onChange={(e) => {
            const next = e.target.value;
            const cursor = e.target.selectionStart;
            setText(next);
            setActive(0);
            setList(suggestsWhileTyping(next, cursor) ? suggestionsAt(next, cursor, infos) : null);
          }}
          onScroll={(e) => {
            if (colours.current) colours.current.scrollTop = e.currentTarget.scrollTop;
          }}
          onKeyDown={onKeyDown}
        />
      </div>
      <p id={statusId} className={`db-formula-status${preview.error ? ' error' : ''}`} role="status">
        {preview.status}
      </p>
      <div className="db-formula-body">
        {list ? (
          <ul id={listId} role="listbox" aria-label="Suggestions" className="db-formula-list">
            {list.items.map((item, i) => (
              <li
                key={`${item.kind}:${item.label}`}
                id={`${listId}-${i}`}
                role="option"
                aria-selected={i === active}
                className={i === active ? 'active' : undefined}
                onMouseDown={(e) => e.preventDefault()}
                onMouseEnter={() => setActive(i)}
                onClick={() => choose(i)}
              >
                <span className="db-formula-kind" aria-hidden="true">
                  {KIND_MARKS[item.kind]}
                </span>
                <span className="db-formula-label">{item.label}</span>
                <span className="db-formula-detail">{item.detail}</span>
              </li>
            ))}
          </ul>
        ) : (
          <div className="db-formula-list" role="group" aria-label="Properties and functions">
            {sections.map((s) => (
              <section key={s.heading}>
                <h3 className="db-menu-heading">{s.heading}</h3>
                {s.items.map((item) => (
                  <button
                    key={item.key}
                    type="button"
                    className="db-formula-ref"
                    onMouseDown={(e) => e.preventDefault()}
                    onMouseEnter={() => setPointed(item.help)}
                    onFocus={() => setPointed(item.help)}
                    onClick={() => insertReference(item.insert)}
                  >
                    {item.label}
                  </button>
                ))}
              </section>
            ))}
          </div>
        )}
        <aside className="db-formula-help" aria-label="Help">
          <HelpPanel help={help} apple={apple} />
        </aside>
      </div>
      <div className="dialog-actions">
        <button type="button" className="btn" onClick={onClose}>
          Cancel
        </button>
        <button type="button" className="btn btn-primary" onClick={done}>
          Done
        </button>
      </div>
    </Dialog>
  );
}

function HelpPanel({ help, apple }: { help: Help; apple: boolean }) {
  if (help.kind === 'function')
    return (
      <>
        <code className="db-formula-signature">{help.fn.signature}</code>
        <p>{help.fn.description}</p>
        <h3 className="db-menu-heading">Example</h3>
        <code>{help.fn.example}</code>
      </>
    );
  if (help.kind === 'property')
    return (
      <>
        <code className="db-formula-signature">{help.reference}</code>
        <p>{help.detail}</p>
      </>
    );
  return <p>{helpText(apple)}</p>;
}

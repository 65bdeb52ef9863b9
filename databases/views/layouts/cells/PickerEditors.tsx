import { ArrowUpRight, Check, Paperclip, X } from 'lucide-react';
import { useRef, useState } from 'react';
import { uploadFile } from '../../../../core/files/files';
import { toast } from '../../../../core/shared/toast';
import type { FileRecord } from '../../../model/types';
import { avatarLetter } from '../../../values/cells';
import {
  appendFiles,
  exactTitleMatch,
  fileFromLink,
  LINK_REFUSED,
  newPageLabel,
  PEOPLE_HINT,
  personChoices,
  RELATED_DELETED,
  RELATION_EMPTY,
  relationChoices,
  relationPlaceholder,
  removeFileAt,
  togglePerson,
  stepHighlight,
  toggleRelation,
  UPLOAD_FAILED,
} from '../../../values/pickers';
import { fileRecords, idList, isImageFile } from '../../../values/stored';
import type { EditorProps } from './editorTypes';
import { useImage } from './useImage';
import { useOpenFocus } from './useOpenFocus';

/** "People": the acting user first, then the others of the value; a click toggles. */
export function PersonEditor({ store, property, row }: EditorProps) {
  const [value, setValue] = useState<unknown>(row.values[property.id]);
  const first = useOpenFocus<HTMLDivElement>();
  const people = personChoices(store.workspace.actor, value, (id) => store.person(id));
  const ids = idList(value);
  const toggle = (id: string) => {
    const next = togglePerson(value, id);
    setValue(next);
    store.setValue(row.id, property.id, next);
  };
  return (
    <div className="db-editor-people">
      <p className="db-editor-title">People</p>
      <div role="listbox" aria-label="People" aria-multiselectable="true">
        {people.map((p, i) => (
          <div
            key={p.id}
            role="option"
            tabIndex={0}
            ref={i === 0 ? first : undefined}
            aria-selected={ids.includes(p.id)}
            className="db-editor-row"
            onClick={() => toggle(p.id)}
            onKeyDown={(e) => {
              if (e.key === 'Enter' || e.key === ' ') {
                e.preventDefault();
                toggle(p.id);
              }
            }}
          >
            <span className="db-avatar" aria-hidden="true">
              {avatarLetter(p.name)}
            </span>
            {p.name}
            {ids.includes(p.id) && <Check size={14} aria-hidden="true" className="db-editor-tick" />}
          </div>
        ))}
      </div>
      <p className="db-editor-hint">{PEOPLE_HINT}</p>
    </div>
  );
}

function FileLine({ file, onRemove }: { file: FileRecord; onRemove: () => void }) {
  const url = useImage(isImageFile(file) ? file.src : null);
  return (
    <div className="db-editor-file">
      <span className="db-editor-file-preview">{url ? <img src={url} alt="" /> : <Paperclip size={14} aria-hidden="true" />}</span>
      <span className="db-editor-file-name">{file.name}</span>
      <button type="button" aria-label={`Remove ${file.name}`} onClick={onRemove}>
        <X size={12} aria-hidden="true" />
      </button>
    </div>
  );
}

/** Files: the list with remove buttons, "Upload" into the attachment store, and a link box. */
export function FilesEditor({ store, property, row }: EditorProps) {
  const [value, setValue] = useState<unknown>(row.values[property.id]);
  const latest = useRef(value);
  const [link, setLink] = useState('');
  const picker = useRef<HTMLInputElement>(null);
  const write = (next: unknown) => {
    latest.current = next;
    setValue(next);
    store.setValue(row.id, property.id, next);
  };
  const upload = async (list: FileList | null) => {
    for (const file of Array.from(list ?? [])) {
      try {
        const saved = await uploadFile(file);
        write(appendFiles(latest.current, [{ src: saved.src, name: saved.name, size: saved.size }]));
      } catch (e) {
        toast(e instanceof Error && e.message ? e.message : UPLOAD_FAILED);
      }
    }
  };
  const addLink = () => {
    const record = fileFromLink(link);
    if (!record) {
      toast(LINK_REFUSED);
      return;
    }
    write(appendFiles(latest.current, [record]));
    setLink('');
  };
  return (
    <div className="db-editor-files">
      {fileRecords(value).map((f, i) => (
        <FileLine key={`${f.src}-${i}`} file={f} onRemove={() => write(removeFileAt(latest.current, i))} />
      ))}
      <button type="button" onClick={() => picker.current?.click()}>
        Upload
      </button>
      <input ref={picker} type="file" multiple hidden onChange={(e) => void upload(e.target.files)} />
      <div className="db-editor-link">
        <input
          value={link}
          placeholder="Paste a link to a file"
          aria-label="Paste a link to a file"
          onChange={(e) => setLink(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === 'Enter') {
              e.preventDefault();
              addLink();
            }
          }}
        />
        <button type="button" onClick={addLink}>
          Add
        </button>
      </div>
    </div>
  );
}

/** The key of the "New page “…”" line among the relation editor's options. */
const NEW_PAGE = '\u0000new';

/**
 * Relation: linked pages, then unlinked rows of the target, and "New page “…”", as a
 * keyboard listbox: Up and Down move the highlight, Enter toggles the highlighted row,
 * and creates a page only when none is highlighted. A row titled exactly as the search
 * is highlighted first.
 */
export function RelationEditor({ store, property, row, close, openRow }: EditorProps) {
  const [value, setValue] = useState<unknown>(row.values[property.id]);
  const [search, setSearch] = useState('');
  const [moved, setMoved] = useState<string | null>(null);
  const field = useOpenFocus<HTMLInputElement>();
  const target = store.database(property.relation?.databaseId);
  if (!target) return <p className="db-editor-empty">{RELATED_DELETED}</p>;
  const { linked, unlinked } = relationChoices(value, store.rows(target.id), search, (id) => store.row(id));
  const keys = [...linked.map((r) => r.id), ...unlinked.map((r) => r.id), ...(search.trim() !== '' ? [NEW_PAGE] : [])];
  const active = moved !== null && keys.includes(moved) ? moved : exactTitleMatch([...linked, ...unlinked], search);
  const write = (next: unknown) => {
    setValue(next);
    store.setValue(row.id, property.id, next);
  };
  const toggle = (id: string) => {
    const { value: next, close: done } = toggleRelation(value, id, property.relation?.limit);
    write(next);
    if (done) close();
  };
  const create = () => {
    const id = store.addRow(target.id, { title: search.trim() });
    toggle(id);
    setSearch('');
    setMoved(null);
  };
  const optionId = (key: string) => `relation-${property.id}-${key === NEW_PAGE ? 'new' : key}`;
  const line = (r: { id: string; title: string }, isLinked: boolean) => (
    <div
      key={r.id}
      id={optionId(r.id)}
      role="option"
      aria-selected={isLinked}
      className={`db-editor-row${active === r.id ? ' active' : ''}`}
      onMouseDown={(e) => e.preventDefault()}
      onClick={() => toggle(r.id)}
    >
      <span className="db-editor-row-text">{r.title || 'Untitled'}</span>
      {isLinked && openRow && (
        <button
          type="button"
          aria-label={`Open ${r.title || 'Untitled'}`}
          onClick={(e) => {
            e.stopPropagation();
            openRow(r.id);
          }}
        >
          <ArrowUpRight size={12} aria-hidden="true" />
        </button>
      )}
    </div>
  );
  const empty = linked.length === 0 && unlinked.length === 0 && search.trim() === '';
  const listId = `relation-${property.id}-list`;
  return (
    <div className="db-editor-relation">
      <input
        ref={field}
        value={search}
        role="combobox"
        aria-expanded="true"
        aria-controls={listId}
        aria-autocomplete="list"
        aria-activedescendant={active ? optionId(active) : undefined}
        placeholder={relationPlaceholder(target.name)}
        aria-label={relationPlaceholder(target.name)}
        onChange={(e) => {
          setSearch(e.target.value);
          setMoved(null);
        }}
        onKeyDown={(e) => {
          if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
            e.preventDefault();
            const next = stepHighlight(active ? keys.indexOf(active) : -1, e.key === 'ArrowDown' ? 1 : -1, keys.length);
            setMoved(next < 0 ? null : keys[next]);
          } else if (e.key === 'Enter') {
            if (active === null && search.trim() === '') return;
            e.preventDefault();
            if (active === null || active === NEW_PAGE) create();
            else toggle(active);
          }
        }}
      />
      {empty && <p className="db-editor-empty">{RELATION_EMPTY}</p>}
      <div id={listId} role="listbox" aria-label={property.name} aria-multiselectable="true">
        {linked.map((r) => line(r, true))}
        {unlinked.map((r) => line(r, false))}
        {search.trim() !== '' && (
          <div
            id={optionId(NEW_PAGE)}
            role="option"
            aria-selected={false}
            className={`db-editor-row${active === NEW_PAGE ? ' active' : ''}`}
            onMouseDown={(e) => e.preventDefault()}
            onClick={create}
          >
            {newPageLabel(search)}
          </div>
        )}
      </div>
    </div>
  );
}

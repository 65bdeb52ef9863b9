import { Database as DatabaseIcon } from 'lucide-react';
import { lazy, Suspense, useState, type ComponentType } from 'react';
import type { DatabaseBlockProps } from '../../editor/host';
import type { DatabaseStore } from '../model/store';
import { ViewKitContext, type ViewKit } from './kit';
import { noSourceText, sourceChoices } from './sourcePicker';
import { useStore } from '../../core/react/useStore';

// The views and their editors load when the first database is drawn, off the first paint.
const DatabaseView = lazy(() => import('./DatabaseView').then((m) => ({ default: m.DatabaseView })));

/**
 * The view of a database block: an inline database or a linked view. Each block
 * is its own React tree inside the editor, so the shell's pieces come in here.
 */
export function makeDatabaseBlock(store: DatabaseStore, kit: ViewKit): ComponentType<DatabaseBlockProps> {
  function DatabaseBlock(props: DatabaseBlockProps) {
    return (
      <ViewKitContext.Provider value={kit}>
        <DatabaseBlockBody store={store} {...props} />
      </ViewKitContext.Provider>
    );
  }
  return DatabaseBlock;
}

function DatabaseBlockBody({ store, databaseId, viewSet, pageId, readOnly, setDatabaseId }: DatabaseBlockProps & { store: DatabaseStore }) {
  const page = useStore(store, (s) => s.workspace.getPage(pageId), [pageId]);
  const editable = !readOnly && !!page && !page.locked && page.deletedAt === null;
  if (databaseId === '') {
    if (!editable) return <p className="db-message">Linked view with no source.</p>;
    return (
      <SourcePicker
        store={store}
        onChoose={
          setDatabaseId
            ? (id) => {
                // The block first: when it has gone, no views are left behind for it.
                if (setDatabaseId(id) !== false) store.ensureLinkedViews(id, viewSet);
              }
            : null
        }
      />
    );
  }
  return (
    <Suspense fallback={null}>
      <DatabaseView store={store} databaseId={databaseId} viewSet={viewSet} inline editable={editable} />
    </Suspense>
  );
}

/** "Linked view: choose a data source": a search and the listed databases. */
export function SourcePicker({ store, onChoose }: { store: DatabaseStore; onChoose: ((databaseId: string) => void) | null }) {
  const [search, setSearch] = useState('');
  const all = store.databases();
  const choices = sourceChoices(all, search, (id) => store.workspace.getPage(id)?.title ?? null);
  return (
    <div className="db-source-picker" role="group" aria-label="Linked view: choose a data source">
      <p className="db-source-title">Linked view: choose a data source</p>
      <input className="db-source-search" aria-label="Search databases…" placeholder="Search databases…" value={search} onChange={(e) => setSearch(e.target.value)} />
      {!onChoose && <p className="db-panel-note">Choosing a source isn’t available in this version yet.</p>}
      {choices.length === 0 ? (
        <p className="db-panel-empty">{noSourceText(all.length > 0)}</p>
      ) : (
        <ul className="db-source-list">
          {choices.map((c) => (
            <li key={c.id}>
              <button type="button" className="db-source-choice" disabled={!onChoose} onClick={() => onChoose?.(c.id)}>
                <span aria-hidden="true">{c.icon ?? <DatabaseIcon size={14} />}</span>
                <span>{c.name}</span>
                {c.where && <span className="db-panel-note">{c.where}</span>}
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

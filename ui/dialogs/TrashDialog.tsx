import { Search } from 'lucide-react';
import { useState } from 'react';
import { navigate, pageAddress } from '../../core/prefs/routes';
import { relativeTime } from '../../core/shared/relativeTime';
import { toast } from '../../core/shared/toast';
import type { Page } from '../../core/workspace/page';
import { useApp } from '../app/context';
import { purgeForGood, restorePage } from '../app/pageActions';
import { Dialog } from '../common/Dialog';
import { useStore } from '../common/useStore';
import { VirtualList } from '../common/VirtualList';
import { useNow } from '../home/Home';
import { PageIcon } from '../sidebar/PageTree';
import { displayTitle } from '../shell/windowTitle';
import { ConfirmDialog } from './ConfirmDialog';
import { purgeQuestion, trashListing } from './trashList';

const ROW = 52;

/** The database a row belongs to, by name; "a database" when it has none. */
function databaseName(app: ReturnType<typeof useApp>, databaseId: string): string {
  // The database store arrives with the databases subsystem; until then rows read "a database".
  const dbs = (app as unknown as { dbs?: { getDatabase?: (id: string) => { name?: string } | undefined } }).dbs;
  return dbs?.getDatabase?.(databaseId)?.name || 'a database';
}

/** Trash: find, open, restore or delete for good what was deleted. */
export function TrashDialog({ onClose }: { onClose: () => void }) {
  const app = useApp();
  const [filter, setFilter] = useState('');
  const [asking, setAsking] = useState<{ ids: string[]; titles: string[] } | null>(null);
  const now = useNow(30_000);
  const all = useStore(app.store, (s) => trashListing(s.trash(), (id) => s.getPage(id)), []);
  const listed = filter.trim() ? trashListing(all, (id) => app.store.getPage(id), filter) : all;

  const restore = (page: Page) => {
    restorePage(app, page.id);
    toast(`Restored “${displayTitle(page.title)}”`, {
      duration: 4000,
      action: { label: 'Open', run: () => navigate(pageAddress(page.id)) },
    });
  };

  const question = asking ? purgeQuestion(asking.titles) : null;

  return (
    <Dialog label="Trash" onClose={onClose} className="trash-dialog" initialFocus="input">
      <div className="dialog-header">
        <h2 className="dialog-title">Trash</h2>
        {all.length > 0 && (
          <button
            type="button"
            className="btn btn-small btn-danger"
            onClick={() => {
              const everything = app.store.trash();
              setAsking({ ids: everything.map((p) => p.id), titles: all.map((p) => p.title) });
            }}
          >
            Empty Trash
          </button>
        )}
      </div>
      <div className="trash-search">
        <div className="field-with-icon">
          <Search size={14} aria-hidden="true" />
          <input className="field" placeholder="Search pages in Trash…" aria-label="Search pages in Trash" value={filter} onChange={(e) => setFilter(e.target.value)} />
        </div>
      </div>
      {listed.length === 0 ? (
        <p className="trash-empty">{all.length === 0 ? 'Trash is empty. Deleted pages stay here for 30 days.' : 'No matching pages'}</p>
      ) : (
        <VirtualList
          className="trash-list"
          items={listed}
          rowHeight={ROW}
          fallbackHeight={360}
          role="list"
          label="Pages in Trash"
          renderRow={(page) => (
            <div key={page.id} className="trash-row" role="listitem">
              <span className="tree-icon">
                <PageIcon page={page} />
              </span>
              <span className="trash-row-text">
                <span className="trash-row-title">{displayTitle(page.title)}</span>
                <span className="trash-row-meta">
                  Deleted {relativeTime(page.deletedAt ?? 0, now)}
                  {page.rowOf ? ` · in ${databaseName(app, page.rowOf)}` : ''}
                </span>
              </span>
              <span className="trash-row-actions">
                <button
                  type="button"
                  className="btn btn-small"
                  onClick={() => {
                    onClose();
                    navigate(pageAddress(page.id));
                  }}
                >
                  Open
                </button>
                <button type="button" className="btn btn-small" onClick={() => restore(page)}>
                  Restore
                </button>
                <button type="button" className="btn btn-small btn-danger" onClick={() => setAsking({ ids: [page.id], titles: [page.title] })}>
                  Delete for good
                </button>
              </span>
            </div>
          )}
        />
      )}
      {listed.length > 0 && <p className="trash-foot">Pages are deleted for good after 30 days in Trash.</p>}
      {asking && question && (
        <ConfirmDialog
          title={question.title}
          text={question.text}
          confirm="Delete for good"
          danger
          onClose={() => setAsking(null)}
          onConfirm={() => void purgeForGood(app, asking.ids, asking.titles.length)}
        />
      )}
    </Dialog>
  );
}

import { Search } from 'lucide-react';
import { useRef, useState } from 'react';
import { navigate, pageAddress } from '../../core/prefs/routes';
import { everythingInTrash, purgeQuestion, restoreWithToast, trashListing, TRASH_FILTER_PLACEHOLDER, type TrashRow } from '../../app/trashListing';
import { useApp } from '../app/context';
import { purgeForGood } from '../app/pageActions';
import { Dialog } from '../common/Dialog';
import { useStore } from '../../core/react/useStore';
import { VirtualList } from '../common/VirtualList';
import { useNow } from '../common/useNow';
import { PageIcon } from '../sidebar/PageTree';
import { ConfirmDialog } from './ConfirmDialog';

const ROW = 52;

/** Trash: find, open, restore or delete for good what was deleted. */
export function TrashDialog({ onClose }: { onClose: () => void }) {
  const app = useApp();
  const [filter, setFilter] = useState('');
  // A row's buttons leave with the row; the search field takes the focus back.
  const field = useRef<HTMLInputElement>(null);
  const [asking, setAsking] = useState<{ ids: string[]; titles: string[] } | null>(null);
  const now = useNow(30_000);
  const listing = useStore(app.store, (s) => trashListing(s, filter, now), [filter, now]);
  const everything = useStore(app.store, (s) => trashListing(s, '', now), [now]);
  const question = asking ? purgeQuestion(asking.titles.map((title) => ({ title }))) : null;

  return (
    <Dialog label="Trash" onClose={onClose} className="trash-dialog" initialFocus="input">
      <div className="dialog-header">
        <h2 className="dialog-title">Trash</h2>
        {everything.rows.length > 0 && (
          <button
            type="button"
            className="btn btn-small btn-danger"
            onClick={() => {
              setAsking({ ids: everythingInTrash(app.store), titles: everything.rows.map((r) => r.page.title) });
            }}
          >
            Empty Trash
          </button>
        )}
      </div>
      <div className="trash-search">
        <div className="field-with-icon">
          <Search size={14} aria-hidden="true" />
          <input ref={field} className="field" placeholder={TRASH_FILTER_PLACEHOLDER} aria-label="Search pages in Trash" value={filter} onChange={(e) => setFilter(e.target.value)} />
        </div>
      </div>
      {listing.emptyText !== null ? (
        <p className="trash-empty">{listing.emptyText}</p>
      ) : (
        <VirtualList<TrashRow>
          className="trash-list"
          items={listing.rows}
          rowHeight={ROW}
          fallbackHeight={360}
          role="list"
          label="Pages in Trash"
          renderRow={({ page, title, detail }) => (
            <div key={page.id} className="trash-row" role="listitem">
              <span className="tree-icon">
                <PageIcon page={page} />
              </span>
              <span className="trash-row-text">
                <span className="trash-row-title">{title}</span>
                <span className="trash-row-meta">{detail}</span>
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
                <button type="button" className="btn btn-small" onClick={() => {
                    restoreWithToast(app.store, page.id, (id) => navigate(pageAddress(id)));
                    field.current?.focus();
                  }}
                >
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
      {listing.footer && <p className="trash-foot">{listing.footer}</p>}
      {asking && question && (
        <ConfirmDialog
          title={question.title}
          text={question.body}
          confirm="Delete for good"
          danger
          onClose={() => setAsking(null)}
          onConfirm={() => {
            void purgeForGood(app, asking.ids, asking.titles.length);
            field.current?.focus();
          }}
        />
      )}
    </Dialog>
  );
}

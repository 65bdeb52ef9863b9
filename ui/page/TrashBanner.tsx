import { useState } from 'react';
import { navigate } from '../../core/prefs/routes';
import type { Page } from '../../core/workspace/page';
import { useApp } from '../app/context';
import { purgeForGood, restorePage } from '../app/pageActions';
import { ConfirmDialog } from '../dialogs/ConfirmDialog';

/** The banner of a page in Trash: restore it, or delete it for good. */
export function TrashBanner({ page }: { page: Page }) {
  const app = useApp();
  const [asking, setAsking] = useState(false);
  return (
    <div className="banner trash" role="region" aria-label="Trash">
      <span>This page is in Trash.</span>
      <button type="button" className="btn" onClick={() => restorePage(app, page.id)}>
        Restore page
      </button>
      <button type="button" className="btn" onClick={() => setAsking(true)}>
        Delete for good
      </button>
      {asking && (
        <ConfirmDialog
          title="Delete for good? This can't be undone"
          confirm="Delete for good"
          danger
          onClose={() => setAsking(false)}
          onConfirm={() => {
            // Leave first, so the view never shows the page vanishing under it.
            navigate('#/home');
            void purgeForGood(app, [page.id]);
          }}
        />
      )}
    </div>
  );
}

import { lazy, Suspense, useMemo } from 'react';
import { navigate, pageAddress, type Route } from '../../core/prefs/routes';
import { dialogs, type DialogRequest } from '../../core/shared/dialog';
import type { AppCore } from '../../app/appCore';
import { Menu } from '../common/Menu';
import type { SearchDialogServices } from '../../search/searchDialogServices';
import { prefs } from '../../core/prefs/prefs';
import { useApp } from '../app/context';
import { useStore } from '../../core/react/useStore';
import { ErrorBoundary } from '../common/ErrorBoundary';
import { MoveDialog } from '../dialogs/MoveDialog';
import { Dialog } from '../common/Dialog';
import { unavailableText } from './unavailable';

// The dialogs load when first opened; the shell fetches these on idle after the first paint,
// so a first use waits for nothing. Their heavy libraries (Word, PDF) stay lazier still.
const load = {
  search: () => import('../../search/SearchDialog'),
  settings: () => import('../settings/SettingsDialog'),
  data: () => import('../settings/DataSection'),
  shortcuts: () => import('../settings/ShortcutSheet'),
  trash: () => import('../dialogs/TrashDialog'),
  templates: () => import('../dialogs/TemplatesDialog'),
  export: () => import('../dialogs/ExportDialog'),
  history: () => import('../dialogs/HistoryDialog'),
  import: () => import('../dialogs/ImportDialog'),
};
/** The dialogs' modules, most used first, for the shell's idle preloading. */
export const dialogPreloads: readonly (() => Promise<unknown>)[] = [
  load.search,
  load.settings,
  load.data,
  load.trash,
  load.templates,
  load.export,
  load.history,
  load.import,
  load.shortcuts,
];
const DataSection = lazy(() => load.data().then((m) => ({ default: m.DataSection })));
const SettingsDialog = lazy(() => load.settings().then((m) => ({ default: m.SettingsDialog })));
const ShortcutSheet = lazy(() => load.shortcuts().then((m) => ({ default: m.ShortcutSheet })));
const TrashDialog = lazy(() => load.trash().then((m) => ({ default: m.TrashDialog })));
const ExportDialog = lazy(() => load.export().then((m) => ({ default: m.ExportDialog })));
const ImportDialog = lazy(() => load.import().then((m) => ({ default: m.ImportDialog })));
const HistoryDialog = lazy(() => load.history().then((m) => ({ default: m.HistoryDialog })));
const TemplatesDialog = lazy(() => load.templates().then((m) => ({ default: m.TemplatesDialog })));
// Server-mode views; the invitation also runs (and fails) in the desktop build.
const InviteDialog = lazy(() => import('../cloud/InviteDialog').then((m) => ({ default: m.InviteDialog })));
const AccountDialog = lazy(() => import('../cloud/AccountDialog').then((m) => ({ default: m.AccountDialog })));
const NewWorkspaceDialog = lazy(() => import('../cloud/NewWorkspaceDialog').then((m) => ({ default: m.NewWorkspaceDialog })));
const ShareDialog = lazy(() => import('../cloud/ShareDialog').then((m) => ({ default: m.ShareDialog })));
const MembersSection = lazy(() => import('../cloud/MembersSection').then((m) => ({ default: m.MembersSection })));
const CloudAccountSection = lazy(() => import('../cloud/CloudAccountSection').then((m) => ({ default: m.CloudAccountSection })));
// The server also serves these views: fetch them while it answers, so they open when it is gone.
if (!LOCAL_ONLY) {
  for (const load of [() => import('../cloud/AccountDialog'), () => import('../cloud/ShareDialog'), () => import('../cloud/MembersSection'), () => import('../cloud/CloudAccountSection')]) {
    load().catch(() => {});
  }
}
const SearchDialog = lazy(() => load.search().then((m) => ({ default: m.SearchDialog })));

const close = () => dialogs.close();

/** The search dialog's view of the app. */
export function searchServices(app: AppCore, currentPageId: string | null): SearchDialogServices {
  return {
    index: app.index,
    store: app.store,
    search: (query, limit) => app.search(query, limit),
    createPage: async (parentId, title) => {
      const id = await app.createPage(parentId, title);
      const page = app.store.getPage(id);
      if (!page) throw new Error('Page not found');
      return page;
    },
    openPage: (id) => navigate(pageAddress(id)),
    currentPageId,
    Menu,
  };
}

/** The view of each request kind; kinds without a view in this build say so instead of doing nothing. */
function renderRequest(request: DialogRequest, app: AppCore, search: SearchDialogServices) {
  switch (request.kind) {
    case 'search':
      return <SearchDialog mode={request.mode} services={search} onClose={close} />;
    case 'settings': {
      const cloud = app.cloud;
      return (
        <SettingsDialog
          store={app.store}
          section={request.section}
          onClose={close}
          extraSections={{ data: () => <DataSection app={app} prefs={prefs} />, ...(!LOCAL_ONLY && cloud ? { members: () => <MembersSection cloud={cloud} /> } : {}) }}
          account={
            LOCAL_ONLY
              ? undefined
              : (builtIn) => (
                  <>
                    {!cloud && builtIn}
                    <CloudAccountSection app={app} />
                  </>
                )
          }
        />
      );
    }
    case 'invite':
      return <InviteDialog token={request.token} onClose={close} />;
    case 'shortcuts':
      return <ShortcutSheet onClose={close} />;
    case 'trash':
      return <TrashDialog onClose={close} />;
    case 'move':
      return <MoveDialog pageIds={request.pageIds} onClose={close} />;
    case 'history':
      return <HistoryDialog pageId={request.pageId} onClose={close} />;
    case 'templates':
      return <TemplatesDialog parentId={request.parentId} onClose={close} />;
    case 'export':
      return <ExportDialog pageId={request.pageId} onClose={close} />;
    case 'import':
      return <ImportDialog parentId={request.parentId} onClose={close} />;
    case 'account':
      if (LOCAL_ONLY) break;
      return <AccountDialog mode={request.mode} then={request.then} invite={request.invite} onClose={close} />;
    case 'newWorkspace':
      if (LOCAL_ONLY) break;
      return <NewWorkspaceDialog app={app} onClose={close} />;
    case 'share':
      if (LOCAL_ONLY) break;
      return <ShareDialog app={app} pageId={request.pageId} tab={request.tab} onClose={close} />;
  }
  const { title, text } = unavailableText(request.kind);
  return (
    <Dialog label={title} title={title} onClose={close} className="dialog-small">
      <p className="muted">{text}</p>
      <div className="dialog-actions">
        <button type="button" className="btn btn-primary" onClick={close}>
          OK
        </button>
      </div>
    </Dialog>
  );
}

/** The shell's single dialog slot: at most one dialog, the latest request. */
export function DialogHost({ route }: { route: Route }) {
  const app = useApp();
  const request = useStore(dialogs, (d) => d.get());
  const currentPage = route.kind === 'page' ? route.id : null;
  // One services object per page shown, so the dialog's effects do not restart on every redraw.
  const search = useMemo(() => searchServices(app, currentPage), [app, currentPage]);
  if (!request) return null;
  return (
    <ErrorBoundary resetKey={request}>
      <Suspense fallback={null}>{renderRequest(request, app, search)}</Suspense>
    </ErrorBoundary>
  );
}

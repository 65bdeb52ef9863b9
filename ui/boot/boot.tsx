import { createRoot } from 'react-dom/client';
import { AppCore } from '../../app/appCore';
import { startTheme } from '../../core/prefs/theme';
import { flushOnHide } from '../../core/storage/flushOnHide';
import { prefs } from '../../core/prefs/prefs';
import { hasRoute } from '../../core/prefs/routes';
import { createMapPage } from '../../maps/store';
import { launchMap } from '../shell/launchMap';
import { BusyFrame } from './BusyFrame';
import { Intro } from './Intro';
import { FailurePage } from './FailurePage';
import { Shell } from '../shell/Shell';
import { ErrorBoundary } from '../common/ErrorBoundary';
import { lazyDatabaseBlock } from '../page/lazyDatabaseBlock';
import { startSearchWorker } from '../../search/searchWorkerLink';

/**
 * Starts the window: theme, busy frame, open the workspace, then the shell or the
 * failure page. Opening is tried once; nothing retries.
 */
export async function boot(container: HTMLElement): Promise<void> {
  // Decided once: the intro plays, and the window opens on a map, only for a start without a route.
  const launch = prefs.get().intro && !hasRoute(location.hash);
  startTheme();
  const root = createRoot(container);
  root.render(<BusyFrame />);
  if (launch) showIntro(container);
  let app: AppCore;
  let message: string | null = null;
  try {
    let options: Parameters<typeof AppCore.open>[1] = { searchWorker: typeof Worker === 'function' ? startSearchWorker : undefined };
    // Server mode only: the desktop build always opens the workspace on this device.
    if (!LOCAL_ONLY) {
      const choice = await (await import('../../cloud/startupWindow')).chooseWindowWorkspace();
      options = { ...options, cloud: choice.cloud, user: choice.user };
      message = choice.message;
    }
    app = await AppCore.open(undefined, options);
    performance.mark('tesk:opened');
  } catch (error) {
    console.error('[boot] the workspace did not open:', error);
    root.render(<FailurePage error={error} />);
    return;
  }
  // Editors draw database blocks in React trees of their own, so the block brings the shell's pieces along.
  app.databaseBlock = lazyDatabaseBlock(app.dbs);
  // The window lives as long as the workspace, so this listener is never removed.
  flushOnHide(app.registry);
  // The console's globals (and the view runner they bring) load only with "?debug", before the shell.
  if (new URLSearchParams(location.search).has('debug')) (await import('./debug')).exposeDebugGlobals(app);
  const map = launch ? await launchMap(prefs.get().lastMap, app.store, (title) => createMapPage(app, { title })) : null;
  root.render(
    <ErrorBoundary>
      <Shell app={app} launchMap={map} message={message} />
    </ErrorBoundary>,
  );
}

/** Covers the window with the intro, keeping the rest of it out of reach until the intro ends. */
function showIntro(container: HTMLElement): void {
  const host = document.createElement('div');
  document.body.append(host);
  container.inert = true;
  const root = createRoot(host);
  const done = () => {
    root.unmount();
    host.remove();
    container.inert = false;
  };
  root.render(<Intro sound={prefs.get().introSound} onDone={done} />);
}

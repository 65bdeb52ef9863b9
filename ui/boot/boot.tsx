import { createRoot } from 'react-dom/client';
import { AppCore } from '../../app/appCore';
import { startTheme } from '../../core/prefs/theme';
import { flushOnHide } from '../../core/storage/flushOnHide';
import { BusyFrame } from './BusyFrame';
import { FailurePage } from './FailurePage';
import { Shell } from '../shell/Shell';
import { ErrorBoundary } from '../common/ErrorBoundary';
import { exposeDebugGlobals } from './debug';
import { makeDatabaseBlock } from '../../databases/views/DatabaseBlock';
import { databaseKit } from '../page/databaseKit';

/**
 * Starts the window: theme, busy frame, open the workspace, then the shell or the
 * failure page. Opening is tried once; nothing retries.
 */
export async function boot(container: HTMLElement): Promise<void> {
  startTheme();
  const root = createRoot(container);
  root.render(<BusyFrame />);
  let app: AppCore;
  try {
    app = await AppCore.open();
  } catch (error) {
    console.error('[boot] the workspace did not open:', error);
    root.render(<FailurePage error={error} />);
    return;
  }
  // Editors draw database blocks in React trees of their own, so the block brings the shell's pieces along.
  app.databaseBlock = makeDatabaseBlock(app.dbs, databaseKit);
  // The window lives as long as the workspace, so this listener is never removed.
  flushOnHide(app.registry);
  if (new URLSearchParams(location.search).has('debug')) exposeDebugGlobals(app);
  root.render(
    <ErrorBoundary>
      <Shell app={app} />
    </ErrorBoundary>,
  );
}

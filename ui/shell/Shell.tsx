import { lazy, Suspense, useEffect, useLayoutEffect, useRef, useState, type CSSProperties } from 'react';
import type { AppCore } from '../../app/appCore';
import { listenGlobalKeys, windowCommandContext } from '../../core/prefs/commands';
import { prefs } from '../../core/prefs/prefs';
import { navigate, pageAddress, type Route } from '../../core/prefs/routes';
import { dialogs } from '../../core/shared/dialog';
import { toast } from '../../core/shared/toast';
import { AppContext } from '../app/context';
import { usePrefs } from '../app/usePrefs';
import { useRoute } from '../app/useRoute';
import { ErrorBoundary } from '../common/ErrorBoundary';
import { Home } from '../home/Home';
import { PageView } from '../page/PageView';
import { Sidebar } from '../sidebar/Sidebar';
import { TopBar } from '../topbar/TopBar';
import { DialogHost, dialogPreloads } from './DialogHost';
import { preloadWhenIdle } from './idlePreload';
import { databasePreloads } from '../page/lazyDatabaseBlock';
import { firstPage } from './firstPage';
import { startAddress } from './launchMap';
import { ToastRegion } from './ToastRegion';
import { routeTitle } from './windowTitle';

// The maps home and its drawings, and the inbox, load when first visited, off the first paint.
const loadMapsHome = () => import('../maps/MapsHome');
const loadInbox = () => import('../inbox/InboxView');
const MapsHome = lazy(() => loadMapsHome().then((m) => ({ default: m.MapsHome })));
const InboxView = lazy(() => loadInbox().then((m) => ({ default: m.InboxView })));
/** After start-up has settled: the modules of the views used later, so their first use is instant. */
export const PRELOAD_DELAY_MS = 2500;
const idlePreloads = [...dialogPreloads, loadInbox, loadMapsHome, ...databasePreloads];

interface ShellProps {
  app: AppCore;
  /** A message kept from start-up, shown once the shell is up. */
  message?: string | null;
  /** The map a launch with the intro opens on, found once at start-up. */
  launchMap?: string | null;
}

/** Puts the launch map's, the first page's or home's address in place when the window opened without a route. */
function chooseStartRoute(app: AppCore, launchMap: string | null): void {
  const address = startAddress(location.hash, launchMap, firstPage(prefs.get(), app.store));
  // Replace rather than push, so Back does not return to an empty address.
  if (address) history.replaceState(history.state, '', address);
}

/** The frame around every view: sidebar, top bar, the route's view, the dialog slot and the toasts. */
export function Shell({ app, message, launchMap = null }: ShellProps) {
  // Decided once per window, before the first route is read.
  useState(() => chooseStartRoute(app, launchMap));

  useEffect(() => {
    const stops: (() => void)[] = [];
    const start = (fn: (() => (() => void) | void) | undefined) => {
      try {
        const stop = fn?.();
        if (typeof stop === 'function') stops.push(stop);
      } catch (error) {
        console.error('[shell] background work did not start:', error);
      }
    };
    start(() => app.startReminders());
    start(() => app.startBackground());
    return () => stops.forEach((stop) => stop());
  }, [app]);

  useEffect(() => {
    const stop = listenGlobalKeys(
      windowCommandContext({
        createPage: (parentId) => app.createPage(parentId),
        // Guests cannot add pages to a shared workspace.
        get canCreatePages() {
          return app.cloud?.info?.role !== 'guest';
        },
      }),
    );
    // Marks the moment the window's shortcuts answer, so scripted sessions do not type into the void.
    document.documentElement.dataset.shellReady = '';
    return () => {
      stop();
      delete document.documentElement.dataset.shellReady;
    };
  }, [app]);

  useEffect(
    () =>
      preloadWhenIdle(idlePreloads, {
        delayMs: PRELOAD_DELAY_MS,
        // Scripted sessions wait for this before they count what the window fetched.
        onDone: () => (document.documentElement.dataset.viewsPreloaded = ''),
      }),
    [],
  );

  useEffect(() => {
    if (!message) return;
    toast(message, { duration: 8000 });
  }, [message]);

  const route = useRoute();
  const p = usePrefs();
  const scroller = useRef<HTMLElement>(null);
  const [scrolled, setScrolled] = useState(false);
  const key = routeKey(route);

  // Each view starts at its top; the scrolling region itself outlives the views.
  useLayoutEffect(() => {
    if (scroller.current) scroller.current.scrollTop = 0;
    setScrolled(false);
  }, [key]);

  useEffect(() => {
    if (route.kind === 'page') {
      const page = app.store.getPage(route.id);
      const patch: { lastPage?: string; lastMap?: string } = {};
      if (prefs.get().lastPage !== route.id) patch.lastPage = route.id;
      if (page?.kind === 'neuralMap' && prefs.get().lastMap !== route.id) patch.lastMap = route.id;
      if (Object.keys(patch).length > 0) prefs.set(patch);
    } else if (route.kind === 'home' || route.kind === 'inbox' || route.kind === 'maps') {
      document.title = routeTitle(route.kind);
    } else if (route.kind === 'invite') {
      dialogs.open({ kind: 'invite', token: route.token });
      navigate('#/home');
    } else if (route.kind === 'duplicate') {
      navigate('#/home');
      // The request runs in every build; without a server it fails and says why.
      import('../../cloud/duplicateWindow')
        .then(({ duplicateIntoWindow }) => duplicateIntoWindow(app, route.slug))
        .then(
          (id) => {
            navigate(pageAddress(id));
            toast('Duplicated into your workspace');
          },
          (error: unknown) => toast(error instanceof Error && error.message ? error.message : 'Something went wrong'),
        );
    }
  }, [route, app]);

  const style = { '--sidebar-width': `${p.sidebarWidth}px` } as CSSProperties;
  return (
    <AppContext.Provider value={app}>
      <div className="app-shell" style={style}>
        {!p.sidebarCollapsed && (
          <ErrorBoundary resetKey={key} compact>
            <Sidebar route={route} />
          </ErrorBoundary>
        )}
        <div className={`main-area${scrolled ? ' scrolled' : ''}`}>
          <ErrorBoundary resetKey={key} compact>
            <TopBar route={route} />
          </ErrorBoundary>
          <main className="route-scroll" id="route-scroll" ref={scroller} onScroll={(e) => setScrolled(e.currentTarget.scrollTop > 0)}>
            <ErrorBoundary resetKey={key}>{routeView(route)}</ErrorBoundary>
          </main>
        </div>
        <DialogHost route={route} />
        <ToastRegion />
      </div>
    </AppContext.Provider>
  );
}

function routeKey(route: Route): string {
  return route.kind === 'page' ? `page:${route.id}` : route.kind;
}

function routeView(route: Route) {
  switch (route.kind) {
    case 'page':
      // A fresh view per page id: its state never leaks from one page to the next.
      return <PageView key={route.id} pageId={route.id} blockId={route.block} />;
    case 'inbox':
      return (
        <Suspense fallback={null}>
          <InboxView />
        </Suspense>
      );
    case 'maps':
      return (
        <Suspense fallback={null}>
          <MapsHome />
        </Suspense>
      );
    default:
      return <Home />;
  }
}

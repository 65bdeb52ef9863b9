import { EventChannel } from '../../core/shared/listenable';
import { useStore } from '../../core/react/useStore';
import type { AppCore } from '../../app/appCore';
import { pageAccess, type PageAccess } from '../../app/pageAccess';
import type { CloudSession } from '../../cloud/cloudSession';

// Stands in for the session of a workspace that has none, so hooks keep one shape.
const NO_SESSION = new EventChannel();

/** Reads the workspace's session (null on this device), redrawn when it changes. */
export function useCloud<T>(app: AppCore, select: (cloud: CloudSession | null) => T, deps: readonly unknown[] = []): T {
  const cloud = app.cloud;
  return useStore(cloud ?? NO_SESSION, () => select(cloud), [cloud, ...deps]);
}

/** What the user may do with a page, following the session and the page tree. */
export function usePageAccess(app: AppCore, pageId: string): PageAccess {
  const version = useStore(app.store, (s) => s.getVersion());
  return useCloud(app, (cloud) => pageAccess(cloud, pageId), [pageId, version]);
}

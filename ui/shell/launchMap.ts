import { hasRoute, pageAddress } from '../../core/prefs/routes';
import type { Page } from '../../core/workspace/page';
import { mapPages } from '../../maps/home/mapsList';

interface LaunchStore {
  getPage(id: string): Page | undefined;
  everyPage(): Iterable<Page>;
}

const liveMap = (page: Page | undefined): page is Page =>
  !!page && page.kind === 'neuralMap' && page.deletedAt === null && page.templateOf === null;

/** The map a launch with the intro opens: the last map shown while it is still live, else the most recently edited map. */
export function existingLaunchMap(lastMap: string | null, store: LaunchStore): string | null {
  const last = lastMap ? store.getPage(lastMap) : undefined;
  if (liveMap(last)) return last.id;
  return mapPages(store.everyPage())[0]?.id ?? null;
}

/** The existing launch map, else a new "My first map"; null when that cannot be made. */
export async function launchMap(
  lastMap: string | null,
  store: LaunchStore,
  create: (title: string) => Promise<string>,
): Promise<string | null> {
  const found = existingLaunchMap(lastMap, store);
  if (found) return found;
  try {
    return await create('My first map');
  } catch (error) {
    console.warn('[launch] the first map could not be created:', error);
    return null;
  }
}

/**
 * The address the window starts on when it opened without one: the launch map, else
 * the first page, else home. Null when the address already names a route, which always wins.
 */
export function startAddress(hash: string, map: string | null, first: string | null): string | null {
  if (hasRoute(hash)) return null;
  const id = map ?? first;
  return id ? pageAddress(id) : '#/home';
}

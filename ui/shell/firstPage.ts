/** The fields of a page the start-up choice reads. */
interface StartPage {
  readonly id: string;
  readonly deletedAt: number | null;
  readonly templateOf: string | null;
}

interface StartStore {
  getPage(id: string): StartPage | undefined;
  recent(count?: number): readonly StartPage[];
}

interface StartPrefs {
  readonly startup: 'last' | 'home' | 'page';
  readonly startupPage: string | null;
  readonly lastPage: string | null;
}

const usable = (page: StartPage | undefined): page is StartPage => !!page && page.deletedAt == null && page.templateOf == null;

/**
 * The page the window opens on: none for "home"; the chosen or last page when it is
 * still there and not in Trash; else the most recently edited live page; else none.
 */
export function firstPage(prefs: StartPrefs, store: StartStore): string | null {
  if (prefs.startup === 'home') return null;
  const wanted = prefs.startup === 'page' ? prefs.startupPage : prefs.lastPage;
  const page = wanted ? store.getPage(wanted) : undefined;
  if (usable(page)) return page.id;
  return store.recent(1)[0]?.id ?? null;
}

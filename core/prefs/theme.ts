import { prefs as windowPrefs, type PrefsStore, type ThemeSetting } from './prefs';

export type Theme = 'light' | 'dark';

export const DARK_QUERY = '(prefers-color-scheme: dark)';

/** The part of `window.matchMedia` the theme needs. */
export type MatchMedia = (query: string) => Pick<MediaQueryList, 'matches'> & Partial<Pick<MediaQueryList, 'addEventListener' | 'removeEventListener' | 'addListener' | 'removeListener'>>;

function platformMatchMedia(): MatchMedia | null {
  return typeof window !== 'undefined' && typeof window.matchMedia === 'function' ? (q) => window.matchMedia(q) : null;
}

/** Whether the platform asks for a dark colour scheme; false when it cannot say. */
export function prefersDark(matchMedia: MatchMedia | null = platformMatchMedia()): boolean {
  try {
    return matchMedia?.(DARK_QUERY).matches ?? false;
  } catch {
    return false;
  }
}

/** The theme in effect for a setting. */
export function resolveTheme(setting: ThemeSetting, dark: boolean): Theme {
  if (setting === 'system') return dark ? 'dark' : 'light';
  return setting;
}

/** The theme in effect now, from the window's preferences and colour scheme. */
export function themeInEffect(store: PrefsStore = windowPrefs, matchMedia: MatchMedia | null = platformMatchMedia()): Theme {
  return resolveTheme(store.get().theme, prefersDark(matchMedia));
}

/** Writes the theme as the root element's "data-theme". */
export function applyTheme(theme: Theme, root: Element | null = typeof document === 'undefined' ? null : document.documentElement): void {
  if (root && root.getAttribute('data-theme') !== theme) root.setAttribute('data-theme', theme);
}

export interface ThemeEnvironment {
  matchMedia?: MatchMedia | null;
  root?: Element | null;
}

/**
 * Applies the theme now, after every preference write, and whenever the platform's
 * colour scheme changes while the setting is "system". Returns the disposer.
 */
export function startTheme(store: PrefsStore = windowPrefs, env: ThemeEnvironment = {}): () => void {
  const matchMedia = env.matchMedia === undefined ? platformMatchMedia() : env.matchMedia;
  const root = env.root === undefined ? (typeof document === 'undefined' ? null : document.documentElement) : env.root;
  const apply = () => applyTheme(themeInEffect(store, matchMedia), root);
  apply();
  const unsubscribe = store.subscribe(apply);

  let query: ReturnType<MatchMedia> | null = null;
  try {
    query = matchMedia?.(DARK_QUERY) ?? null;
  } catch {
    query = null;
  }
  const onScheme = () => {
    if (store.get().theme === 'system') apply();
  };
  if (query?.addEventListener) query.addEventListener('change', onScheme);
  else query?.addListener?.(onScheme); // older engines only have the deprecated form

  return () => {
    unsubscribe();
    if (query?.removeEventListener) query.removeEventListener('change', onScheme);
    else query?.removeListener?.(onScheme);
  };
}

/** The setting that flips the theme in effect; always explicit, even from "system". */
export function toggledTheme(store: PrefsStore = windowPrefs, matchMedia: MatchMedia | null = platformMatchMedia()): Theme {
  return themeInEffect(store, matchMedia) === 'dark' ? 'light' : 'dark';
}

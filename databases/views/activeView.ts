// Which view of a set is shown: the one last chosen there on this device, while it exists.
import type { View } from '../model/types';

/** The key of a view set in the "dbViews" preference. */
export function viewPrefKey(databaseId: string, viewSet: string): string {
  return `${databaseId}:${viewSet}`;
}

/** The remembered view when it is still in the set, else the set's first view (null for an empty set). */
export function activeViewOf(views: readonly View[], remembered: string | undefined): View | null {
  return views.find((v) => v.id === remembered) ?? views[0] ?? null;
}

/** The part of the preferences store this needs. */
export interface ViewPrefs {
  get(): { readonly dbViews: Readonly<Record<string, string>> };
  set(patch: { dbViews: Record<string, string> }): void;
}

/** Remembers the chosen view of a set. */
export function rememberView(prefs: ViewPrefs, databaseId: string, viewSet: string, viewId: string): void {
  const key = viewPrefKey(databaseId, viewSet);
  const current = prefs.get().dbViews;
  if (current[key] === viewId) return;
  prefs.set({ dbViews: { ...current, [key]: viewId } });
}

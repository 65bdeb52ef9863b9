// The databases a linked view may show, filtered by the picker's search.
import type { Database } from '../model/types';

export interface SourceChoice {
  readonly id: string;
  readonly name: string;
  readonly icon: string | null;
  /** "On {host title}" for inline databases. */
  readonly where: string | null;
}

/** Listed databases whose name (or "Untitled") holds the search, ignoring case. */
export function sourceChoices(databases: readonly Database[], search: string, hostTitle: (pageId: string) => string | null): SourceChoice[] {
  const needle = search.trim().toLowerCase();
  return databases
    .filter((d) => (d.name || 'Untitled').toLowerCase().includes(needle))
    .map((d) => ({
      id: d.id,
      name: d.name || 'Untitled',
      icon: d.icon,
      where: d.inline ? `On ${hostTitle(d.hostPageId) || 'Untitled'}` : null,
    }));
}

/** What an empty picker says. */
export function noSourceText(anyDatabases: boolean): string {
  return anyDatabases ? 'No matching databases' : 'No databases yet. Add one with /table.';
}

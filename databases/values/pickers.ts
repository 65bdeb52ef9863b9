// The person, files and relation cell editors.
import type { FileRecord, Person, Row } from '../model/types';
import { linkFileName, normaliseLink } from './links';
import { fileRecords, idList } from './stored';

export const PEOPLE_HINT = 'Invite people to your workspace to assign them (coming with sharing).';
export const LINK_REFUSED = 'Enter a web link';
export const UPLOAD_FAILED = "Couldn't save the file";
export const RELATED_DELETED = 'The related database was deleted. Edit the property to pick another.';
export const RELATION_EMPTY = 'No pages yet. Type to create one.';
const MAX_UNLINKED = 50;

/** The people to choose from: the acting user first, then every other id of the value. */
export function personChoices(actor: string, value: unknown, lookup: (id: string) => Person | null | undefined): Person[] {
  const list: Person[] = [{ id: actor, name: lookup(actor)?.name ?? 'You' }];
  for (const id of idList(value)) {
    if (id !== actor && !list.some((p) => p.id === id)) list.push({ id, name: lookup(id)?.name ?? 'Unknown person' });
  }
  return list;
}

export function togglePerson(value: unknown, id: string): string[] | null {
  const ids = idList(value);
  const next = ids.includes(id) ? ids.filter((x) => x !== id) : [...ids, id];
  return next.length > 0 ? next : null;
}

/** A file record for a pasted link, or null when the link is refused (show `LINK_REFUSED`). */
export function fileFromLink(text: string): FileRecord | null {
  const src = normaliseLink(text);
  if (src === null || !/^https?:/i.test(src)) return null;
  return { src, name: linkFileName(src), size: 0 };
}

export function appendFiles(value: unknown, added: readonly FileRecord[]): FileRecord[] {
  return [...fileRecords(value), ...added];
}

export function removeFileAt(value: unknown, index: number): FileRecord[] | null {
  const files = fileRecords(value).filter((_, i) => i !== index);
  return files.length > 0 ? files : null;
}

export function relationPlaceholder(databaseName: string): string {
  return `Link or create a page in ${databaseName || 'Untitled'}…`;
}

export function newPageLabel(text: string): string {
  return `New page “${text.trim()}”`;
}

const titleHolds = (row: Pick<Row, 'title'>, needle: string): boolean => (row.title || 'Untitled').toLowerCase().includes(needle);

/** Linked rows matching the search, then up to 50 unlinked rows of the target that match it. */
export function relationChoices(
  value: unknown,
  targetRows: readonly Row[],
  search: string,
  rowOf: (id: string) => Row | null,
): { linked: Row[]; unlinked: Row[] } {
  const needle = search.trim().toLowerCase();
  const ids = idList(value);
  const linked = ids.map(rowOf).filter((r): r is Row => r !== null && titleHolds(r, needle));
  const unlinked: Row[] = [];
  for (const row of targetRows) {
    if (unlinked.length >= MAX_UNLINKED) break;
    if (!ids.includes(row.id) && titleHolds(row, needle)) unlinked.push(row);
  }
  return { linked, unlinked };
}

/** Toggling a link; with the limit "one" linking replaces the value and closes. */
export function toggleRelation(value: unknown, id: string, limit: 'none' | 'one' | undefined): { value: string[] | null; close: boolean } {
  const ids = idList(value);
  if (ids.includes(id)) {
    const rest = ids.filter((x) => x !== id);
    return { value: rest.length > 0 ? rest : null, close: false };
  }
  if (limit === 'one') return { value: [id], close: true };
  return { value: [...ids, id], close: false };
}

/** The row whose title is the search text (trimmed, ignoring case), highlighted first so Enter links it; null when none. */
export function exactTitleMatch(rows: readonly Pick<Row, 'id' | 'title'>[], search: string): string | null {
  const needle = search.trim().toLowerCase();
  if (needle === '') return null;
  return rows.find((r) => r.title.trim().toLowerCase() === needle)?.id ?? null;
}

/** The next highlighted position of a list moved by Up (-1) or Down (+1), cyclic; -1 is no highlight. */
export function stepHighlight(current: number, delta: 1 | -1, count: number): number {
  if (count === 0) return -1;
  if (current < 0) return delta > 0 ? 0 : count - 1;
  return (current + delta + count) % count;
}

import { relativeTime } from '../shared/relativeTime';
import type { DiffLine } from './diff';
import type { TextLine } from './lines';
import type { PageVersion, VersionReason } from './versionStore';

// The words of the version history dialog, as functions of what it shows.

export const HISTORY_TITLE = 'Version history';
export const VERSIONS_HEADING = 'Versions';
export const LOADING = 'Loading…';
export const NO_VERSIONS = 'No earlier versions yet. Versions are saved as you edit (at most every 10 minutes) and when you leave a page.';
export const EMPTY_VERSION = 'This version was empty.';
export const SAME_AS_NOW = 'Same as now';
export const RESTORE_LABEL = 'Restore this version';
export const UNLOCK_TO_RESTORE = 'Unlock the page to restore';

export type HistoryTab = 'changes' | 'version';
export const TAB_LABELS: Record<HistoryTab, string> = { changes: 'Changes since', version: 'This version' };

const REASONS: Record<VersionReason, string> = { first: 'Opened', edit: 'Edited', close: 'Edited', restore: 'Before a restore' };

/** The page title at the top of the list. */
export function listTitle(title: string): string {
  return title === '' ? 'Untitled' : title;
}

/** When the version was taken: abbreviated month, day, hour and two-digit minutes. */
export function versionDate(at: number): string {
  return new Date(at).toLocaleString('en-US', { month: 'short', day: 'numeric', hour: 'numeric', minute: '2-digit' });
}

/** "{reason} · {relative time} · {chars} characters". */
export function versionDetail(version: Pick<PageVersion, 'reason' | 'at' | 'chars'>, now: number): string {
  // One character is "1 character", not "1 characters".
  return `${REASONS[version.reason]} · ${relativeTime(version.at, now)} · ${version.chars.toLocaleString('en-US')} ${version.chars === 1 ? 'character' : 'characters'}`;
}

/** The heading over "Changes since": how many lines differ, or that none do. */
export function changesHeading(diff: readonly DiffLine[], isMap: boolean): string {
  const n = diff.filter((line) => line.op !== 'same').length;
  if (n === 0) return SAME_AS_NOW;
  return `${n} ${isMap ? 'line' : 'block'}${n === 1 ? ' differs' : 's differ'} from now`;
}

/** The lines a tab shows: the changes from the version to now, or the version itself. */
export function shownLines(tab: HistoryTab, version: readonly TextLine[], diff: () => DiffLine[]): DiffLine[] {
  return tab === 'changes' ? diff() : version.map(({ type, text }) => ({ op: 'same', type, text }));
}

/** How one line is drawn: its visible mark, the prefix a screen reader hears, and its text. */
export function lineParts(line: DiffLine): { mark: string; prefix: string; text: string } {
  // An empty line still takes up a row.
  const text = line.text === '' ? ' ' : line.text;
  if (line.op === 'add') return { mark: '+', prefix: 'Added: ', text };
  if (line.op === 'del') return { mark: '−', prefix: 'Removed: ', text };
  return { mark: '', prefix: '', text };
}

/** Whether "Restore this version" can run, with the hint shown when the page is locked. */
export function restoreState(selected: boolean, restoring: boolean, locked: boolean): { disabled: boolean; hint: string | null } {
  return { disabled: !selected || restoring || locked, hint: locked ? UNLOCK_TO_RESTORE : null };
}

/** The toast after a restore, naming the version by its local date and time. */
export function restoredMessage(at: number): string {
  return `Restored the version from ${new Date(at).toLocaleString('en-US', { dateStyle: 'medium', timeStyle: 'short' })}`;
}

import type * as Y from 'yjs';

/** A moment attached to a page: a date mention made with a reminder, or a row's date value. */
export interface Reminder {
  readonly id: string;
  readonly at: number;
  readonly label: string;
  readonly pageId: string;
  /** When it fired; null while pending. */
  readonly firedAt: number | null;
  /** Absent for reminders from page content; "props" for those from row values. */
  readonly source?: string;
  /** The words around a date mention, which say what the reminder is about; absent when there are none. */
  readonly context?: string;
}

/** What a page's scan (or a row's date values) says its reminders are. */
export interface ReminderInput {
  readonly id: string;
  readonly at: number;
  readonly label: string;
  readonly context?: string;
}

/** One entry of the inbox: a fired reminder or a notice. */
export interface InboxItem {
  readonly id: string;
  readonly kind: string;
  readonly pageId: string;
  readonly title: string;
  readonly createdAt: number;
  readonly read: boolean;
  /** For a fired reminder, the words around its mention. */
  readonly context?: string;
}

export const CONTENT_SOURCE = 'content';

const isObject = (v: unknown): v is Record<string, unknown> => v !== null && typeof v === 'object' && !Array.isArray(v);
const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

/** The reminder stored under `key`, or null for anything that cannot be one (no time, no page). */
export function readReminder(key: string, raw: unknown): Reminder | null {
  if (!isObject(raw) || !finite(raw.at) || typeof raw.pageId !== 'string' || raw.pageId === '') return null;
  const reminder: Reminder = {
    id: key,
    at: raw.at,
    label: typeof raw.label === 'string' ? raw.label : '',
    pageId: raw.pageId,
    firedAt: finite(raw.firedAt) ? raw.firedAt : null,
  };
  const withSource = typeof raw.source === 'string' && raw.source !== CONTENT_SOURCE ? { ...reminder, source: raw.source } : reminder;
  return nonEmpty(raw.context) ? { ...withSource, context: raw.context } : withSource;
}

const nonEmpty = (v: unknown): v is string => typeof v === 'string' && v.trim() !== '';

/** The item as stored, or null for a damaged entry. */
export function readInboxItem(raw: unknown): InboxItem | null {
  if (!isObject(raw) || typeof raw.id !== 'string' || !finite(raw.createdAt)) return null;
  const item: InboxItem = {
    id: raw.id,
    kind: typeof raw.kind === 'string' && raw.kind !== '' ? raw.kind : 'automation',
    pageId: typeof raw.pageId === 'string' ? raw.pageId : '',
    title: typeof raw.title === 'string' ? raw.title : '',
    createdAt: raw.createdAt,
    read: raw.read === true,
  };
  return nonEmpty(raw.context) ? { ...item, context: raw.context } : item;
}

/** A reminder as it is written: the optional source only when it is not page content. */
function stored(reminder: Reminder): Record<string, unknown> {
  const { id, at, label, pageId, firedAt, source, context } = reminder;
  const record: Record<string, unknown> = source !== undefined && source !== CONTENT_SOURCE ? { id, at, label, pageId, firedAt, source } : { id, at, label, pageId, firedAt };
  if (nonEmpty(context)) record.context = context;
  return record;
}

/**
 * Which reminders belong to which page, so refreshing one page's reminders
 * looks at that page's entries only instead of every reminder of the workspace.
 * Kept in step by the writes below as they happen and by the map's observer
 * for everything else (peers, purges).
 */
export class ReminderIndex {
  private readonly pageOf = new Map<string, string>();
  private readonly byPage = new Map<string, Set<string>>();

  constructor(map: Y.Map<unknown>) {
    map.forEach((raw, key) => this.refresh(key, raw));
  }

  /** Brings one entry up to date with what is stored under its key now. */
  refresh(key: string, raw: unknown): void {
    const pageId = readReminder(key, raw)?.pageId;
    const before = this.pageOf.get(key);
    if (before === pageId) return;
    if (before !== undefined) {
      const set = this.byPage.get(before);
      set?.delete(key);
      if (set?.size === 0) this.byPage.delete(before);
      this.pageOf.delete(key);
    }
    if (pageId !== undefined) {
      this.pageOf.set(key, pageId);
      let set = this.byPage.get(pageId);
      if (!set) this.byPage.set(pageId, (set = new Set()));
      set.add(key);
    }
  }

  idsOf(pageId: string): string[] {
    return [...(this.byPage.get(pageId) ?? [])];
  }
}

/**
 * Makes the stored reminders of one page and source equal to `list`: others of
 * that page and source go, a kept reminder stays fired only while its time is
 * unchanged (moving it arms it again), and unchanged records are not rewritten.
 * Runs inside the caller's transaction.
 */
export function writeReminders(map: Y.Map<unknown>, index: ReminderIndex, pageId: string, list: readonly ReminderInput[], source: string): void {
  const wanted = new Map<string, ReminderInput>();
  for (const item of list) {
    if (item && typeof item.id === 'string' && item.id !== '' && finite(item.at)) wanted.set(item.id, item);
  }
  for (const key of index.idsOf(pageId)) {
    const reminder = readReminder(key, map.get(key));
    if (reminder && reminder.pageId === pageId && (reminder.source ?? CONTENT_SOURCE) === source && !wanted.has(key)) {
      map.delete(key);
      index.refresh(key, undefined);
    }
  }
  for (const [id, item] of wanted) {
    const before = readReminder(id, map.get(id));
    const record = stored({
      id,
      at: item.at,
      label: typeof item.label === 'string' ? item.label : '',
      pageId,
      firedAt: before && before.at === item.at ? before.firedAt : null,
      source,
      ...(nonEmpty(item.context) ? { context: item.context } : {}),
    });
    if (!map.has(id) || JSON.stringify(map.get(id)) !== JSON.stringify(record)) {
      map.set(id, record);
      index.refresh(id, record);
    }
  }
}

/** The same reminder, fired at `at`, as it is written. */
export function firedRecord(reminder: Reminder, at: number): Record<string, unknown> {
  return stored({ ...reminder, firedAt: at });
}

/**
 * The text a fired reminder shows: the words around its mention when there are
 * any (a bare date says little outside the page), else its label without
 * "Remind: "; then its page's title.
 */
export function reminderText(label: string, pageTitle: string, context?: string): string {
  const text = nonEmpty(context) ? context : label.startsWith('Remind: ') ? label.slice('Remind: '.length) : label;
  return `${text} · ${pageTitle || 'Untitled'}`;
}

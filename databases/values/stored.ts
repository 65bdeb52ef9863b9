// Stored row values by type: reading them defensively (another device, an older
// version or an import may have written anything) and normalising new ones.
import type { DateValue, FileRecord, Property, ReminderChoice } from '../model/types';
import { hasTime, parseStoredDate } from './dates';
import { reminderChoices } from './dates';

/** Words a checkbox reads as checked, compared trimmed and lower-cased. */
export const truthyWords: readonly string[] = Object.freeze(['true', 'yes', 'y', '1', 'checked', 'x', '✓', '✔', 'done']);

export function isTruthyWord(text: string): boolean {
  return truthyWords.includes(text.trim().toLowerCase());
}

/** A value as a list: a list itself, nothing as [], anything else as [it]. */
export function toList(value: unknown): unknown[] {
  if (Array.isArray(value)) return value;
  if (value === null || value === undefined) return [];
  return [value];
}

/** The string elements of a stored list (ids), skipping anything else. */
export function idList(value: unknown): string[] {
  return toList(value).filter((v): v is string => typeof v === 'string' && v !== '');
}

export function isFileRecord(v: unknown): v is FileRecord {
  return typeof v === 'object' && v !== null && !Array.isArray(v) && typeof (v as { src?: unknown }).src === 'string';
}

/** The file records of a stored files value; other elements are skipped. */
export function fileRecords(value: unknown): FileRecord[] {
  return toList(value)
    .filter(isFileRecord)
    .map((f) => ({
      src: f.src,
      name: typeof f.name === 'string' ? f.name : '',
      size: typeof f.size === 'number' && Number.isFinite(f.size) ? f.size : 0,
    }));
}

const IMAGE_RE = /\.(png|jpe?g|gif|webp|avif|svg)$/i;

/** Whether a file is shown as an image, by its name. */
export function isImageFile(file: Pick<FileRecord, 'name'>): boolean {
  return IMAGE_RE.test(file.name);
}

/** A stored date value with a readable start, or null. */
export function readDateValue(value: unknown): DateValue | null {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return null;
  const v = value as { start?: unknown; end?: unknown; reminder?: unknown };
  if (typeof v.start !== 'string' || parseStoredDate(v.start) === null) return null;
  const out: { start: string; end?: string | null; reminder?: ReminderChoice } = { start: v.start };
  if (typeof v.end === 'string' && parseStoredDate(v.end) !== null) out.end = v.end;
  else if (v.end === null) out.end = null;
  if (typeof v.reminder === 'string' && (reminderChoices as readonly string[]).includes(v.reminder)) {
    out.reminder = v.reminder as ReminderChoice;
  }
  return out;
}

/** Whether a date value has a time (its start does). */
export function dateHasTime(value: Pick<DateValue, 'start'>): boolean {
  return hasTime(value.start);
}

/** "No value" as the store sees it: absent, null, "", [] (and false on a checkbox). */
export function isNoValue(value: unknown, property?: Pick<Property, 'type'>): boolean {
  if (value === undefined || value === null || value === '') return true;
  if (Array.isArray(value) && value.length === 0) return true;
  return value === false && property?.type === 'checkbox';
}

/** The JSON of a stored value, no value counting as null: how the store tells changes apart. */
export function storedJson(value: unknown): string {
  return JSON.stringify(value === undefined ? null : value) ?? 'null';
}

import { dateChoice, localDate } from '../../core/reminders/datePhrases';

// What a date mention shows and how its date editor rewrites it. A date
// mention's `id` is a local date "YYYY-MM-DD", or an ISO moment when it has a time.

export type RemindOption = 'none' | 'at' | '9am' | '1day' | '1week';

export const REMIND_OPTIONS: readonly { value: RemindOption; label: string }[] = Object.freeze([
  { value: 'none', label: 'None' },
  { value: 'at', label: 'At time of event' },
  { value: '9am', label: 'On day of event (9:00)' },
  { value: '1day', label: '1 day before (9:00)' },
  { value: '1week', label: '1 week before (9:00)' },
]);

/** The attributes of a date mention that its view and editor read. */
export interface DateMentionAttrs {
  id: unknown;
  label?: unknown;
  hasTime?: unknown;
  reminderAt?: unknown;
  mentionId?: unknown;
}

/** A date value read as a local moment. */
export interface DateValue {
  date: Date;
  hasTime: boolean;
}

const DATE_ONLY = /^(\d{4})-(\d{2})-(\d{2})$/;
const DATE_TIME = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}/;
const REMIND_HOUR = 9;
const pad = (n: number) => String(n).padStart(2, '0');

/** A date value as a local moment (a date alone is local midnight), or null when it does not read as a date. */
export function readDateValue(value: unknown): DateValue | null {
  if (typeof value !== 'string') return null;
  const day = DATE_ONLY.exec(value);
  if (day) {
    const [y, m, d] = [Number(day[1]), Number(day[2]), Number(day[3])];
    const date = new Date(y, m - 1, d);
    // "2026-02-31" would roll over into March; it is not a date.
    if (date.getFullYear() !== y || date.getMonth() !== m - 1 || date.getDate() !== d) return null;
    return { date, hasTime: false };
  }
  if (!DATE_TIME.test(value)) return null;
  const ms = Date.parse(value);
  return Number.isFinite(ms) ? { date: new Date(ms), hasTime: true } : null;
}

/** The value of a mention's `id`, where a missing one means today. */
function valueOf(id: unknown, now: number): DateValue | null {
  if (id === null || id === undefined || id === '') return { date: new Date(now), hasTime: false };
  return readDateValue(id);
}

/** The day's name of a date value ("Today", "March 4", "Tomorrow 3:00 PM"); unreadable values show as they are. */
export function dateMentionName(id: unknown, now: number): string {
  const value = valueOf(id, now);
  if (!value) return String(id);
  return dateChoice(value.date, value.hasTime, false, new Date(now)).label;
}

/**
 * A date mention's label for text that outlives today (exports): a label that
 * names its day relative to when it was shown ("Today 3:10 PM", "Tomorrow",
 * "March 4") becomes the full date, with its time and the "Remind: " it had.
 * Labels that already carry a year, or whose date cannot be read, stay as they are.
 */
export function absoluteDateLabel(label: string, id: unknown): string {
  const remind = label.startsWith('Remind: ');
  const name = remind ? label.slice('Remind: '.length) : label;
  if (/\b\d{4}\b/.test(name)) return label;
  const value = readDateValue(id);
  if (!value) return label;
  let text = value.date.toLocaleDateString('en-US', { month: 'long', day: 'numeric', year: 'numeric' });
  if (value.hasTime) text += ` ${value.date.toLocaleTimeString('en-US', { hour: 'numeric', minute: '2-digit' })}`;
  return remind ? `Remind: ${text}` : text;
}

function nineOn(date: Date, offsetDays = 0): number {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate() + offsetDays, REMIND_HOUR).getTime();
}

/** When a remind option rings for a date value, or null for none (and for a value that is not a date). */
export function reminderMoment(option: RemindOption, value: unknown): number | null {
  const read = readDateValue(value);
  if (!read || option === 'none') return null;
  switch (option) {
    case 'at':
      return read.hasTime ? read.date.getTime() : nineOn(read.date);
    case '9am':
      return nineOn(read.date);
    case '1day':
      return nineOn(read.date, -1);
    case '1week':
      return nineOn(read.date, -7);
  }
}

/** The remind options offered for a value; "At time of event" needs a time. */
export function remindOptionsFor(hasTime: boolean): RemindOption[] {
  return REMIND_OPTIONS.map((o) => o.value).filter((v) => v !== 'at' || hasTime);
}

/**
 * The options the date editor lists for a value whose reminder shows as `shown`.
 * A reminder that matches no option shows as "At time of event", which is then listed even without a time.
 */
export function remindChoices(id: unknown, shown: RemindOption): { value: RemindOption; label: string }[] {
  const offered = remindOptionsFor(readDateValue(id)?.hasTime ?? false);
  return REMIND_OPTIONS.filter((o) => offered.includes(o.value) || o.value === shown);
}

/** The remind option that describes a mention's reminder. */
export function shownRemindOption(id: unknown, reminderAt: unknown): RemindOption {
  if (typeof reminderAt !== 'number' || !Number.isFinite(reminderAt)) return 'none';
  const read = readDateValue(id);
  const offered = remindOptionsFor(read?.hasTime ?? false).filter((o) => o !== 'none');
  return offered.find((o) => reminderMoment(o, id) === reminderAt) ?? 'at';
}

/** What the date editor's fields hold. */
export interface DateFields {
  /** "YYYY-MM-DD". */
  date: string;
  /** "HH:MM", or empty without a time. */
  time: string;
  remind: RemindOption;
}

/** The fields of the date editor for a mention. */
export function dateFields(attrs: DateMentionAttrs, now: number): DateFields {
  const value = valueOf(attrs.id, now);
  const date = value ? localDate(value.date) : '';
  const time = value?.hasTime ? `${pad(value.date.getHours())}:${pad(value.date.getMinutes())}` : '';
  return { date, time, remind: shownRemindOption(attrs.id, attrs.reminderAt) };
}

const TIME = /^(\d{2}):(\d{2})$/;

/**
 * The mention attributes after an edit of its fields, or null when the date is
 * empty or unreadable. The mention id stays, so its reminder moves rather than doubles.
 */
export function rewriteDateMention<A extends DateMentionAttrs>(attrs: A, fields: DateFields, now: number): A | null {
  const day = readDateValue(fields.date);
  if (!day || day.hasTime) return null;
  const time = TIME.exec(fields.time);
  let id: string;
  let moment: Date;
  if (time && Number(time[1]) < 24 && Number(time[2]) < 60) {
    moment = new Date(day.date.getFullYear(), day.date.getMonth(), day.date.getDate(), Number(time[1]), Number(time[2]));
    id = moment.toISOString();
  } else {
    moment = day.date;
    id = fields.date;
  }
  const hasTime = id !== fields.date;
  const reminderAt = reminderMoment(fields.remind, id);
  const label = dateChoice(moment, hasTime, reminderAt !== null, new Date(now)).label;
  return { ...attrs, id, hasTime, reminderAt, label };
}

/** How a date mention is drawn now. */
export interface DateMentionLook {
  text: string;
  hasReminder: boolean;
  isPast: boolean;
}

export function dateMentionLook(attrs: DateMentionAttrs, now: number): DateMentionLook {
  const at = attrs.reminderAt;
  const hasReminder = typeof at === 'number' && Number.isFinite(at);
  return { text: `@${dateMentionName(attrs.id, now)}`, hasReminder, isPast: hasReminder && at < now };
}

import * as chrono from 'chrono-node';

/** One date a typed phrase can mean, as the date mention menu offers it. */
export interface DateChoice {
  /** With a time, the moment's ISO text; without, the local date "YYYY-MM-DD". */
  readonly date: string;
  readonly hasTime: boolean;
  readonly label: string;
  /** When the reminder is due; null for a plain date. */
  readonly reminderAt: number | null;
}

const DAY_WORDS = ['today', 'tomorrow', 'yesterday'] as const;
// "remind" or "remind me", as a whole word, at the start.
const REMIND = /^remind(?:\s*me)?\b\s*/;
// A reminder on a date without a time rings at this hour.
const DEFAULT_HOUR = 9;

const pad = (n: number) => String(n).padStart(2, '0');

/** The local date of a moment as "YYYY-MM-DD". */
export function localDate(time: Date): string {
  return `${time.getFullYear()}-${pad(time.getMonth() + 1)}-${pad(time.getDate())}`;
}

function midnight(time: Date, offsetDays = 0): Date {
  return new Date(time.getFullYear(), time.getMonth(), time.getDate() + offsetDays);
}

function dayName(date: Date, now: Date): string {
  const day = localDate(date);
  if (day === localDate(now)) return 'Today';
  if (day === localDate(midnight(now, 1))) return 'Tomorrow';
  if (day === localDate(midnight(now, -1))) return 'Yesterday';
  const options: Intl.DateTimeFormatOptions = { month: 'long', day: 'numeric' };
  if (date.getFullYear() !== now.getFullYear()) options.year = 'numeric';
  return date.toLocaleDateString('en-US', options);
}

/** The choice for a date, with or without its time, with or without a reminder. */
export function dateChoice(date: Date, hasTime: boolean, remind: boolean, now: Date): DateChoice {
  let name = dayName(date, now);
  if (hasTime) name += ` ${date.toLocaleTimeString(undefined, { hour: 'numeric', minute: '2-digit' })}`;
  const reminderAt = !remind
    ? null
    : hasTime
      ? date.getTime()
      : new Date(date.getFullYear(), date.getMonth(), date.getDate(), DEFAULT_HOUR).getTime();
  return {
    date: hasTime ? date.toISOString() : localDate(date),
    hasTime,
    label: remind ? `Remind: ${name}` : name,
    reminderAt,
  };
}

/**
 * The dates a typed phrase can mean: "tomorrow", "friday 3pm", "remind me
 * next week". An empty phrase offers today and tomorrow; "remind me" alone,
 * tomorrow with a reminder.
 */
export function parseDatePhrase(text: string, nowMs: number): DateChoice[] {
  const now = new Date(nowMs);
  const lower = text.toLowerCase().trim();
  const asked = REMIND.exec(lower);
  const remind = asked !== null;
  const rest = remind ? lower.slice(asked[0].length).trim() : lower;
  if (rest === '') {
    const tomorrow = midnight(now, 1);
    if (remind) return [dateChoice(tomorrow, false, true, now)];
    return [dateChoice(now, false, false, now), dateChoice(tomorrow, false, false, now), dateChoice(tomorrow, false, true, now)];
  }
  let first: chrono.ParsedResult | undefined;
  try {
    first = chrono.casual.parse(rest, now, { forwardDate: true })[0];
  } catch {
    first = undefined;
  }
  if (!first || first.index !== 0) {
    if (rest.length < 2) return [];
    return DAY_WORDS.filter((word) => word.startsWith(rest)).map((word) => {
      const day = word === 'today' ? now : midnight(now, word === 'tomorrow' ? 1 : -1);
      return dateChoice(day, false, remind, now);
    });
  }
  const date = first.start.date();
  const hasTime = first.start.isCertain('hour');
  const choices = [dateChoice(date, hasTime, remind, now)];
  if (!remind) choices.push(dateChoice(date, hasTime, true, now));
  return choices;
}

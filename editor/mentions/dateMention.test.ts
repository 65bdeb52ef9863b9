import { describe, expect, it } from 'vitest';
import { parseDatePhrase } from '../../core/reminders/datePhrases';
import {
  dateFields,
  dateMentionLook,
  dateMentionName,
  readDateValue,
  reminderMoment,
  remindChoices,
  rewriteDateMention,
  shownRemindOption,
  type RemindOption,
} from './dateMention';

// Local times throughout, so the cases hold in any time zone.
const at = (y: number, m: number, d: number, h = 0, min = 0) => new Date(y, m - 1, d, h, min).getTime();
const NOW = at(2026, 5, 12, 14, 30);
const iso = (ms: number) => new Date(ms).toISOString();

describe('reading date values', () => {
  it.each([
    ['2026-05-13', at(2026, 5, 13), false],
    [iso(at(2026, 5, 13, 15)), at(2026, 5, 13, 15), true],
  ])('%s', (value, ms, hasTime) => {
    expect(readDateValue(value)).toEqual({ date: new Date(ms), hasTime });
  });

  it.each([['2026-02-31'], ['tomorrow'], ['2026-5-1'], [''], [42], [null]])('%o is not a date', (value) => {
    expect(readDateValue(value)).toBeNull();
  });
});

describe('the day shown', () => {
  it('is worked out when drawn: a mention made for tomorrow reads Today the next day, its label unchanged', () => {
    const [tomorrow] = parseDatePhrase('tomorrow', NOW);
    expect(tomorrow.label).toBe('Tomorrow');
    expect(dateMentionName(tomorrow.date, NOW)).toBe('Tomorrow');
    expect(dateMentionName(tomorrow.date, at(2026, 5, 13, 8))).toBe('Today');
    expect(dateMentionName(tomorrow.date, at(2026, 5, 14, 8))).toBe('Yesterday');
  });

  it.each([
    ['a missing date counts as today', null, '@Today'],
    ['another day shows month and day', '2026-07-04', '@July 4'],
    ['an unreadable value shows as it is', 'someday', '@someday'],
  ])('%s', (_name, id, text) => {
    expect(dateMentionLook({ id, reminderAt: null }, NOW).text).toBe(text);
  });

  it.each([
    ['no reminder', null, false, false],
    ['a reminder still ahead', NOW + 60_000, true, false],
    ['a reminder gone by', NOW - 60_000, true, true],
  ])('%s', (_name, reminderAt, hasReminder, isPast) => {
    expect(dateMentionLook({ id: '2026-05-12', reminderAt }, NOW)).toMatchObject({ hasReminder, isPast });
  });
});

describe('reminder moments', () => {
  const allDay = '2026-05-20';
  const timed = iso(at(2026, 5, 20, 15, 45));
  it.each([
    ['none', allDay, null],
    ['at', allDay, at(2026, 5, 20, 9)],
    ['at', timed, at(2026, 5, 20, 15, 45)],
    ['9am', timed, at(2026, 5, 20, 9)],
    ['1day', allDay, at(2026, 5, 19, 9)],
    ['1week', timed, at(2026, 5, 13, 9)],
    ['9am', 'not a date', null],
  ] as [RemindOption, string, number | null][])('%s for %s', (option, value, expected) => {
    expect(reminderMoment(option, value)).toBe(expected);
  });

  it.each([
    ['no reminder', '2026-05-20', null, 'none'],
    ['an all-day date reminded at 9:00 that day', '2026-05-20', at(2026, 5, 20, 9), '9am'],
    ['a timed date reminded at its time', iso(at(2026, 5, 20, 15)), at(2026, 5, 20, 15), 'at'],
    ['a timed date reminded at 9:00 that day', iso(at(2026, 5, 20, 15)), at(2026, 5, 20, 9), '9am'],
    ['a reminder matching no option', '2026-05-20', at(2026, 5, 20, 11), 'at'],
  ])('%s shows %s', (_name, id, reminderAt, shown) => {
    expect(shownRemindOption(id, reminderAt)).toBe(shown);
  });
});

describe('the listed remind options', () => {
  const values = (id: string, shown: RemindOption) => remindChoices(id, shown).map((o) => o.value);
  it.each([
    ['an all-day date leaves out "At time of event"', '2026-05-20', '9am', ['none', '9am', '1day', '1week']],
    ['a timed date lists every option', iso(at(2026, 5, 20, 15)), 'none', ['none', 'at', '9am', '1day', '1week']],
    ['an all-day reminder matching no option keeps the one it shows', '2026-05-20', 'at', ['none', 'at', '9am', '1day', '1week']],
  ] as [string, string, RemindOption, RemindOption[]][])('%s', (_name, id, shown, expected) => {
    expect(values(id, shown)).toEqual(expected);
  });
});

describe('editing a date mention', () => {
  const mention = (id: string, reminderAt: number | null, label: string) => ({ id, reminderAt, label, hasTime: id.includes('T'), mentionId: 'abcdefghij', kind: 'date' });

  it('shows the local date and time in its fields', () => {
    expect(dateFields(mention(iso(at(2026, 5, 20, 7, 5)), null, 'x'), NOW)).toEqual({ date: '2026-05-20', time: '07:05', remind: 'none' });
    expect(dateFields(mention('2026-05-20', at(2026, 5, 20, 9), 'x'), NOW)).toEqual({ date: '2026-05-20', time: '', remind: '9am' });
  });

  it('"1 week before" on an all-day date moves the reminder seven days earlier at 9:00 and relabels it', () => {
    const before = mention('2026-05-20', at(2026, 5, 20, 9), 'Remind: May 20');
    const after = rewriteDateMention(before, { ...dateFields(before, NOW), remind: '1week' }, NOW);
    expect(after).toEqual({ ...before, reminderAt: at(2026, 5, 13, 9), label: 'Remind: May 20', hasTime: false });
  });

  it('clearing the time of a date reminded "at time of event" rings at 9:00 that day', () => {
    const before = mention(iso(at(2026, 5, 13, 15)), at(2026, 5, 13, 15), 'Remind: Tomorrow 3:00 PM');
    const fields = dateFields(before, NOW);
    expect(fields.remind).toBe('at');
    const after = rewriteDateMention(before, { ...fields, time: '' }, NOW);
    expect(after).toMatchObject({ id: '2026-05-13', hasTime: false, reminderAt: at(2026, 5, 13, 9), label: 'Remind: Tomorrow', mentionId: 'abcdefghij' });
  });

  it('a new time makes the value a moment; "None" drops the reminder and the prefix', () => {
    const before = mention('2026-05-13', null, 'Tomorrow');
    const timed = rewriteDateMention(before, { date: '2026-05-13', time: '16:30', remind: 'none' }, NOW)!;
    expect(timed).toMatchObject({ id: iso(at(2026, 5, 13, 16, 30)), hasTime: true, reminderAt: null });
    expect(timed.label).toMatch(/^Tomorrow (4|16):30/);
    const reminded = rewriteDateMention(timed, { date: '2026-05-13', time: '16:30', remind: 'at' }, NOW)!;
    expect(reminded).toMatchObject({ reminderAt: at(2026, 5, 13, 16, 30) });
    expect(reminded.label).toMatch(/^Remind: Tomorrow (4|16):30/);
  });

  it.each([[''], ['2026-02-30'], ['soon']])('an empty or unreadable date %o changes nothing', (date) => {
    expect(rewriteDateMention(mention('2026-05-13', null, 'Tomorrow'), { date, time: '', remind: 'none' }, NOW)).toBeNull();
  });
});

process.env.TZ = 'Europe/Berlin';
import { describe, expect, it } from 'vitest';
import { parseDatePhrase } from './datePhrases';

// Sunday 20 December 2026, 14:30 local time.
const NOW = new Date(2026, 11, 20, 14, 30).getTime();
const at = (...parts: [number, number, number, number?, number?]) => new Date(...(parts as [number, number, number, number, number])).getTime();
const shape = (text: string) => parseDatePhrase(text, NOW).map((c) => [c.label, c.date, c.hasTime, c.reminderAt]);

describe('typed date phrases', () => {
  it.each([
    ['', [
      ['Today', '2026-12-20', false, null],
      ['Tomorrow', '2026-12-21', false, null],
      ['Remind: Tomorrow', '2026-12-21', false, at(2026, 11, 21, 9, 0)],
    ]],
    ['remind me', [['Remind: Tomorrow', '2026-12-21', false, at(2026, 11, 21, 9, 0)]]],
    ['  Remind  ', [['Remind: Tomorrow', '2026-12-21', false, at(2026, 11, 21, 9, 0)]]],
    ['to', [
      ['Today', '2026-12-20', false, null],
      ['Tomorrow', '2026-12-21', false, null],
    ]],
    ['ye', [['Yesterday', '2026-12-19', false, null]]],
    ['remind me tom', [['Remind: Tomorrow', '2026-12-21', false, at(2026, 11, 21, 9, 0)]]],
    ['t', []],
    ['banana', []],
  ])('%j offers %j', (text, want) => {
    expect(shape(text)).toEqual(want);
  });

  it('reads a weekday as a plain date and a reminder at 9:00, the next one ahead', () => {
    const choices = parseDatePhrase('friday', NOW);
    expect(choices.map((c) => [c.label, c.date, c.hasTime, c.reminderAt])).toEqual([
      ['December 25', '2026-12-25', false, null],
      ['Remind: December 25', '2026-12-25', false, at(2026, 11, 25, 9, 0)],
    ]);
  });

  it('reads a phrase with an hour as one moment, and "remind me" as one choice with the reminder at that moment', () => {
    const [choice, ...others] = parseDatePhrase('remind me friday 3pm', NOW);
    expect(others).toEqual([]);
    expect(choice.hasTime).toBe(true);
    expect(choice.reminderAt).toBe(at(2026, 11, 25, 15, 0));
    expect(choice.date).toBe(new Date(at(2026, 11, 25, 15, 0)).toISOString());
    expect(choice.label).toMatch(/^Remind: December 25 3:00\s?PM$/);
  });

  it('names the year of a date in another year, and Tomorrow across a year end', () => {
    expect(parseDatePhrase('january 5', NOW)[0].label).toBe('January 5, 2027');
    const newYearsEve = new Date(2026, 11, 31, 20, 0).getTime();
    expect(parseDatePhrase('tomorrow', newYearsEve)[0]).toMatchObject({ label: 'Tomorrow', date: '2027-01-01', hasTime: false });
  });

  it('does not take a date found later in the text', () => {
    // "meet" is not a date; the parser's match starts later, so the day words decide (none match).
    expect(parseDatePhrase('meet on friday', NOW)).toEqual([]);
  });
});

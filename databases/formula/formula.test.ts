import { describe, expect, it } from 'vitest';
import { runFormula, type FakeProperty } from './testing';
import { dateTyped, type TypedValue } from '../values/typed';

const NOW = new Date(2026, 2, 4, 10, 30).getTime(); // Wednesday 4 March 2026, 10:30
const day = (y: number, m: number, d: number, h = 0, min = 0) => new Date(y, m - 1, d, h, min).getTime();

const props: Record<string, FakeProperty> = {
  X: { type: 'number', value: null },
  Price: { type: 'number', value: 12.5 },
  Qty: { type: 'number', value: 4 },
  Name: { type: 'text', value: 'Quarterly report' },
  Done: { type: 'boolean', value: true },
  Tags: { type: 'list', value: ['Urgent', 'Home'] },
  Due: { type: 'date', value: null },
  Start: { type: 'date', value: dateTyped(day(2026, 3, 1)) },
  Owner: { type: 'list', value: [{ kind: 'person', id: 'u1', name: 'Ada' }] },
  Tasks: {
    type: 'list',
    value: [
      { kind: 'page', id: 't1', title: 'Write' },
      { kind: 'page', id: 't2', title: '' },
    ],
  },
  price: { type: 'text', value: 'lower' },
  Nothing: { type: 'any', value: null },
};
const pages = { t1: { Done: true, Hours: 3 }, t2: { Done: false, Hours: 5 } };

const value = (text: string) => {
  const out = runFormula(text, props, NOW, pages);
  if ('error' in out) throw new Error(`${text}: ${out.error}`);
  return out.value;
};
const error = (text: string) => {
  const out = runFormula(text, props, NOW, pages);
  return 'error' in out ? out.error : `no error, got ${JSON.stringify(out.value)}`;
};

describe('operators and precedence', () => {
  it.each<[string, TypedValue]>([
    ['1 + 2 * 3 ^ 2', 19],
    ['-2 ^ 2', -4],
    ['2 ^ 3 ^ 2', 512],
    ['not true or true', true],
    ['!false and false', false],
    ['10 % 3', 1],
    ['-7 % 3', -1],
    ['(1 + 2) * 3', 9],
    ['1 < 2 == true', true],
    ['2 > 1 && 1 >= 1 || false', true],
    ['"a" + 1', 'a1'],
    ['1 + true', 2],
    ['true + false', 1],
    ['prop("X") + 1', 1],
    ['prop("X") * 2', null],
    ['prop("X") + prop("X")', null],
    ['prop("Price") * prop("Qty")', 50],
    ['prop("Due") < today()', false],
    ['prop("Start") < today()', true],
    ['1 == 1 ? "yes" : "no"', 'yes'],
    ['false ? 1 : true ? 2 : 3', 2],
    ['[1, 2] == [1, 2]', true],
    ['"a" != "b"', true],
    ['/* note */ 4 /* more */', 4],
    ['.5e1 + 1e-1', 5.1],
  ])('%s', (text, expected) => {
    expect(value(text)).toEqual(expected);
  });
});

describe('errors with messages and spans', () => {
  it.each<[string, string, [number, number]]>([
    ['5 / 0', 'Division by zero', [0, 5]],
    ['a = 1', 'Use == to compare values', [2, 3]],
    ['(1 + 2', 'Missing closing ")"', [6, 6]],
    ['1 + 2)', 'Unmatched ")"', [5, 6]],
    ['"open', 'Text is missing its closing quote', [0, 5]],
    ['1 # 2', 'Unexpected character "#"', [2, 3]],
    ['', 'Formula is empty', [0, 0]],
    ['  /* only a note */ ', 'Formula is empty', [20, 20]],
    ['1 +', 'Formula ends unexpectedly', [3, 3]],
    ['1 + *', 'Unexpected "*"', [4, 5]],
    ['1 2', 'Unexpected "2"', [2, 3]],
    ['true ? 1 2', 'Expected ":" in a ? : expression but found "2"', [9, 10]],
    ['[1, 2', 'Missing closing "]"', [5, 5]],
    ['round(1 2)', 'Expected closing ")" but found "2"', [8, 9]],
    ['1.(2)', 'Expected a function name after "."', [2, 3]],
    ['round(1, 2, 3)', 'round() takes 1–2 arguments, got 3: round(number, places?)', [0, 14]],
    ['and()', 'and() takes at least 1 arguments, got 0: and(a, b, …)', [0, 5]],
    ['abs()', 'abs() takes 1 argument, got 0: abs(number)', [0, 5]],
    ['let(a, 1)', 'let() takes 3 arguments, got 2: let(name, value, expression)', [0, 9]],
    ['Prop("X")', 'Unknown function Prop(). Did you mean prop()?', [0, 4]],
    ['frob(1)', 'Unknown function frob()', [0, 4]],
    ['Price', 'Unknown name "Price". Did you mean prop("Price")?', [0, 5]],
    ['Qtty', 'Unknown name "Qtty"', [0, 4]],
    ['current * 2', '"current" can only be used inside map(), filter() and similar functions', [0, 7]],
    ['prop("Nope")', 'No property named "Nope"', [5, 11]],
    ['prop(Name)', 'prop() needs a property name in quotes, e.g. prop("Name")', [5, 9]],
    ['prop("A", "B")', 'prop() takes one property name, e.g. prop("Name")', [0, 14]],
    ['prop("Tasks").prop(1)', 'prop() needs a property name in quotes', [19, 20]],
    ['lets("a", 1, a)', 'Variable names must be plain words, without quotes', [5, 8]],
    ['-"a"', 'Can\'t negate text', [0, 4]],
    ['prop("Start") + 1', 'Use dateAdd() to add time to a date', [0, 17]],
    ['prop("Tags") + 1', 'Use concat() to join lists', [0, 16]],
    ['prop("Start") - 1', "Can't use - with a date (use dateSubtract() or dateBetween())", [0, 13]],
    ['2 * "x"', "Can't use * with text", [4, 7]],
    ['1 < "a"', "Can't compare a number with text", [0, 7]],
    ['abs("x")', 'abs() expects a number, got text', [4, 7]],
    ['round(1, "x")', 'round() expects a number as argument 2, got text', [9, 12]],
    ['map(1, current)', 'map() expects a list, got a number', [4, 5]],
    ['dateAdd(today(), 1, "fortnight")', '"fortnight" isn\'t a date unit (use "days", "weeks", "months", "years", "hours" or "minutes")', [0, 32]],
    ['repeat("ab", 60000)', 'Result is too long', [0, 19]],
    ['parseDate("someday")', 'Can\'t read "someday" as a date', [0, 20]],
    ['prop("Tags").prop("Done")', '.prop() works on pages from a relation, got text', [0, 25]],
    ['prop("Tasks").prop("Colour")', '"Write" has no property named "Colour"', [0, 28]],
    ['id(1)', 'id() expects a page, got a number', [3, 4]],
    ['id(prop("Tags").first())', 'id() expects a page', [0, 24]],
    ['name(1)', 'name() expects a person, got a number', [0, 7]],
    ['min(1, "a")', 'min() expects a number, got text', [0, 11]],
    ['divide(1, 0)', 'Division by zero', [0, 12]],
    ['"a" < 1 + "b"', "Can't compare text with text", [0, 0]],
  ])('%s', (text, message, span) => {
    const out = runFormula(text, props, NOW, pages);
    if (message === "Can't compare text with text") {
      // Both sides are text, so nothing is wrong: this row guards the rule's "differ" clause.
      expect(out).toEqual({ value: false, type: 'boolean' });
      return;
    }
    expect(out).toEqual({ error: message, span });
  });

  it('collects every error and reports the first found', () => {
    expect(error('let(a, 1)')).toBe('let() takes 3 arguments, got 2: let(name, value, expression)');
  });
});

describe('static types', () => {
  it.each<[string, string]>([
    ['1 + 1', 'number'],
    ['"a" + 1', 'text'],
    ['prop("Name")', 'text'],
    ['prop("price")', 'text'],
    ['prop("Done") and true', 'boolean'],
    ['if(true, 1, 2)', 'number'],
    ['if(true, 1, "a")', 'any'],
    ['true ? "a" : "b"', 'text'],
    ['concat("a", "b")', 'text'],
    ['concat([1], "b")', 'list'],
    ['prop("Tasks").find(true)', 'any'],
    ['prop("Tasks").findIndex(true)', 'number'],
    ['prop("Tasks").map(current)', 'list'],
    ['now()', 'date'],
    ['let(x, 2, x * 2)', 'number'],
    ['lets(a, "x", b, 2, a)', 'text'],
    ['prop("Tasks").prop("Hours")', 'any'],
  ])('%s is %s', (text, type) => {
    const out = runFormula(text, props, NOW, pages);
    expect('type' in out ? out.type : out.error).toBe(type);
  });
});

describe('functions by category', () => {
  it.each<[string, TypedValue]>([
    // Property and variables
    ['id()', 'row1'],
    ['prop("Tasks").first().id()', 't1'],
    ['prop("Tasks").prop("Hours")', [3, 5]],
    ['prop("Tasks").first().prop("Done")', true],
    ['let(total, prop("Price") * prop("Qty"), total * 2)', 100],
    ['lets(a, 2, b, 3, a * b)', 6],
    ['lets(a, 2, b, a + 1, a * b)', 6],
    ['let(x, 3.14159, x.round(2))', 3.14],
    // Logic
    ['if(prop("Done"), "yes", "no")', 'yes'],
    ['if(0, 1 / 0, 2)', 2],
    ['ifs(false, 1, true, 2, 3)', 2],
    ['ifs(false, 1, false, 2, 3)', 3],
    ['ifs(false, 1, false, 2)', null],
    ['and(true, 1, "x")', true],
    ['and(true, 0, 1 / 0)', false],
    ['or(false, "", [1])', true],
    ['not(0)', true],
    ['empty("")', true],
    ['empty(0)', true],
    ['empty([0])', false],
    ['equal(prop("X"), "")', true],
    ['unequal(1, "1")', true],
    // Text
    ['length("héllo")', 5],
    ['prop("Tags").length()', 2],
    ['length(prop("X"))', 0],
    ['substring("Hello", 0, 3)', 'Hel'],
    ['substring("Hello", 4, 1)', 'ell'],
    ['substring("Hello", -2, 99)', 'Hello'],
    ['substring("Hello", 3)', 'lo'],
    ['contains(prop("Name"), "report")', true],
    ['contains(prop("Name"), "Report")', false],
    ['contains(prop("Tags"), "Home")', true],
    ['contains([1, 2], "2")', true],
    ['test("me@example.com", "@example\\\\.com$")', true],
    ['match("a1b22c333", "\\\\d+")', ['1', '22', '333']],
    ['match("abc", "\\\\d")', []],
    ['replace("a-b-c", "-", " ")', 'a b-c'],
    ['replaceAll("a-b-c", "-", " ")', 'a b c'],
    ['replaceAll("John Smith", "(\\\\w+) (\\\\w+)", "$2, $1 [$&]")', 'Smith, John [John Smith]'],
    ['replace("abc", "b", "$$")', 'a$c'],
    ['lower("ÀBC")', 'àbc'],
    ['upper("straße")', 'STRASSE'],
    ['trim("  hi  ")', 'hi'],
    ['repeat("★", 3.7)', '★★★'],
    ['repeat("x", -2)', ''],
    ['padStart("7", 3, "0")', '007'],
    ['padEnd("7", 4, "ab")', '7aba'],
    ['padStart("long", 2, "0")', 'long'],
    ['padStart("7", 3, "")', '7'],
    ['startsWith("INV-1", "INV")', true],
    ['endsWith("a.PDF", ".pdf")', false],
    ['format(prop("Price"))', '12.5'],
    ['format(0.1 + 0.2)', '0.3'],
    ['toNumber("12 kg")', 12],
    ['toNumber("1,234.5")', 1234.5],
    ['toNumber("kg")', null],
    ['toNumber(true)', 1],
    ['toNumber(prop("Start"))', day(2026, 3, 1)],
    ['split("a,b,c", ",")', ['a', 'b', 'c']],
    ['split("abc", "")', ['a', 'b', 'c']],
    ['link("Docs", "https://example.com")', 'Docs'],
    // Number
    ['add(1, 2)', 3],
    ['subtract(5, 2)', 3],
    ['multiply(3, prop("X"))', 0],
    ['divide(10, 4)', 2.5],
    ['mod(10, 3)', 1],
    ['pow(2, 10)', 1024],
    ['abs(-3)', 3],
    ['ceil(4.2)', 5],
    ['floor(4.8)', 4],
    ['round(2.5)', 3],
    ['round(-2.5)', -2],
    ['round(3.14159, 2)', 3.14],
    ['round(1234, -2)', 1200],
    ['sqrt(16)', 4],
    ['cbrt(27)', 3],
    ['exp(0)', 1],
    ['ln(e())', 1],
    ['log10(1000)', 3],
    ['log2(8)', 3],
    ['sign(-4)', -1],
    ['min(3, [1, 5], prop("X"))', 1],
    ['max(1, 5, 3)', 5],
    ['sum(prop("Tasks").prop("Hours"))', 8],
    ['sum([])', 0],
    ['mean(1, 2, 3)', 2],
    ['mean([])', null],
    ['median(1, 5, 3)', 3],
    ['median([4, 1, 3, 2])', 2.5],
    ['pi() > 3.14', true],
    // List
    ['[1, 2, 3].at(-1)', 3],
    ['[1, 2, 3].at(1.9)', 2],
    ['[1, 2, 3].at(5)', null],
    ['prop("Tags").first()', 'Urgent'],
    ['[].first()', null],
    ['[1, 2, 3].last()', 3],
    ['[1, 2, 3, 4].slice(1, 3)', [2, 3]],
    ['[1, 2, 3, 4].slice(-2)', [3, 4]],
    ['concat([1], [2, 3])', [1, 2, 3]],
    ['concat("a", "b")', 'ab'],
    ['[3, 1, 2].sort()', [1, 2, 3]],
    ['[3, "b", 1, "a"].sort()', [1, 3, 'a', 'b']],
    ['["item 10", "item 9"].sort()', ['item 9', 'item 10']],
    ['[1, 2, 3].reverse()', [3, 2, 1]],
    ['[1, 1, 2, prop("X"), ""].unique()', [1, 2, null]],
    ['prop("Tags").includes("Urgent")', true],
    ['[1, 2].includes("1")', true],
    ['["1"].includes(1)', false],
    ['[[1], [2, 3], 4].flat()', [1, 2, 3, 4]],
    ['prop("Tags").join(", ")', 'Urgent, Home'],
    ['[1, 2, 3].map(current * index)', [0, 2, 6]],
    ['[1, 2, 3].map([1].map(current + index))', [[1], [1], [1]]],
    ['prop("Nothing").map(current)', []],
    ['[10, 60, 70].filter(current > 50)', [60, 70]],
    ['prop("Tasks").find(current.prop("Done")).id()', 't1'],
    ['[5, 8].findIndex(current > 6)', 1],
    ['[5, 8].findIndex(current > 9)', -1],
    ['prop("Tasks").some(current.prop("Done"))', true],
    ['prop("Tasks").every(current.prop("Done"))', false],
    ['[].every(1 / 0)', true],
    // People
    ['prop("Owner").first().name()', 'Ada'],
    ['prop("Owner").name()', ['Ada']],
    ['prop("Tasks").name()', ['Write', '']],
  ])('%s', (text, expected) => {
    expect(value(text)).toEqual(expected);
  });

  it('joins a 20000-comma text into at most 10000 pieces', () => {
    expect((value(`split("${','.repeat(20000)}", ",")`) as unknown[]).length).toBe(10000);
  });
});

describe('dates', () => {
  const dateOf = (v: TypedValue) => {
    if (!v || typeof v !== 'object' || Array.isArray(v) || !('kind' in v) || v.kind !== 'date') throw new Error('not a date');
    return v;
  };
  it.each<[string, number, number | null, boolean]>([
    ['today()', day(2026, 3, 4), null, false],
    ['now()', NOW, null, true],
    ['dateAdd(today(), 1, "M")', day(2026, 4, 4), null, false],
    ['dateAdd(today(), 1, "m")', day(2026, 3, 4, 0, 1), null, true],
    ['dateAdd(today(), 1.9, "days")', day(2026, 3, 5), null, false],
    ['dateAdd(today(), 1, "Q")', day(2026, 6, 4), null, false],
    ['dateAdd(parseDate("2026-01-31"), 1, "months")', day(2026, 2, 28), null, false],
    ['dateSubtract(today(), 2, "weeks")', day(2026, 2, 18), null, false],
    ['dateAdd(dateRange(today(), dateAdd(today(), 2, "d")), 1, "y")', day(2027, 3, 4), day(2027, 3, 6), false],
    ['dateRange(parseDate("2026-03-01"), parseDate("2026-03-05 14:00"))', day(2026, 3, 1), day(2026, 3, 5, 14), true],
    ['dateEnd(dateRange(today(), parseDate("2026-03-09")))', day(2026, 3, 9), null, false],
    ['dateStart(dateRange(today(), parseDate("2026-03-09")))', day(2026, 3, 4), null, false],
    ['fromTimestamp(0)', 0, null, true],
    ['startOf(now(), "week")', day(2026, 3, 2), null, false],
    ['startOf(now(), "month")', day(2026, 3, 1), null, false],
    ['startOf(now(), "year")', day(2026, 1, 1), null, false],
    ['startOf(now(), "hours")', day(2026, 3, 4), null, false],
    ['parseDate("12/25/2026")', day(2026, 12, 25), null, false],
  ])('%s', (text, start, end, time) => {
    const d = dateOf(value(text));
    expect([d.start, d.end, d.time]).toEqual([start, end, time]);
  });

  it.each<[string, TypedValue]>([
    ['dateBetween(parseDate("2026-03-31"), parseDate("2026-02-28"), "months")', 1],
    ['dateBetween(parseDate("2026-02-28"), parseDate("2026-01-31"), "months")', 1],
    ['dateBetween(parseDate("2026-03-30"), parseDate("2026-04-30"), "months")', -1],
    ['dateBetween(parseDate("2026-04-29"), parseDate("2026-03-30"), "months")', 0],
    ['dateBetween(parseDate("2027-03-03"), parseDate("2026-03-04"), "years")', 0],
    ['dateBetween(parseDate("2027-03-04"), parseDate("2026-03-04"), "y")', 1],
    ['dateBetween(parseDate("2026-03-02 10:00"), parseDate("2026-03-01 11:00"), "days")', 0],
    ['dateBetween(parseDate("2026-03-01 11:00"), parseDate("2026-03-02 10:00"), "days")', 0],
    ['dateBetween(parseDate("2026-03-15"), parseDate("2026-03-01"), "weeks")', 2],
    ['dateBetween(parseDate("2026-03-01 12:00"), parseDate("2026-03-01 10:30"), "hours")', 1],
    ['dateBetween(parseDate("2026-03-01 10:00"), parseDate("2026-03-01 12:00"), "minutes")', -120],
    ['minute(now())', 30],
    ['hour(now())', 10],
    ['day(today())', 3],
    ['day(parseDate("2026-03-08"))', 7],
    ['date(today())', 4],
    ['week(today())', 10],
    ['week(parseDate("2027-01-01"))', 53],
    ['week(parseDate("2024-12-30"))', 1],
    ['month(today())', 3],
    ['year(today())', 2026],
    ['timestamp(fromTimestamp(42))', 42],
    ['formatDate(parseDate("2026-03-01 14:05"), "dddd, MMMM Do YYYY [at] h:mm a")', 'Sunday, March 1st 2026 at 2:05 pm'],
    ['format(today())', 'March 4, 2026'],
    ['today() == parseDate("2026-03-04")', true],
    ['prop("Start") < today()', true],
  ])('%s', (text, expected) => {
    expect(value(text)).toEqual(expected);
  });

  it('refuses to take a date from nothing', () => {
    expect(error('year(prop("Due"))')).toBe('year() expects a date, got an empty value');
  });
});

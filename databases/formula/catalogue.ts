import type { StaticType } from './staticTypes';

export type FunctionCategory = 'Property' | 'Variables' | 'Logic' | 'Text' | 'Number' | 'List' | 'Date' | 'People';

/** What a function gives: a type, or a rule over its arguments' types. */
export type ReturnRule = StaticType | 'if' | 'concat';

/** One function of the formula language, as the checker, evaluator and editor see it. */
export interface FunctionDescriptor {
  readonly name: string;
  readonly category: FunctionCategory;
  readonly signature: string;
  readonly description: string;
  readonly example: string;
  readonly min: number;
  readonly max: number;
  /** Declared argument types; further arguments repeat the last one. */
  readonly args: readonly StaticType[];
  readonly returns: ReturnRule;
  /** Run by the evaluator itself, with its arguments unevaluated. */
  readonly special?: boolean;
}

/** Upper bound of "or more" argument counts. */
export const MANY = 99;

/** Every function, in the editor's order; the categories appear in order of first use. */
export const FUNCTIONS: readonly FunctionDescriptor[] = Object.freeze([
  { name: 'prop', category: 'Property', signature: 'prop("Name")', min: 1, max: 2, args: ['text'], returns: 'any', special: true, description: "The value of one of this row's properties.", example: 'prop("Price") * 2' },
  { name: 'id', category: 'Property', signature: 'id()', min: 0, max: 1, args: ['page'], returns: 'text', special: true, description: 'The id of this row (or of a page from a relation).', example: 'id()' },
  { name: 'let', category: 'Variables', signature: 'let(name, value, expression)', min: 3, max: 3, args: ['any', 'any', 'any'], returns: 'any', special: true, description: 'Name a value and use it in an expression.', example: 'let(total, prop("Price") * prop("Qty"), total * 1.2)' },
  { name: 'lets', category: 'Variables', signature: 'lets(a, 1, b, 2, expression)', min: 3, max: 41, args: ['any'], returns: 'any', special: true, description: 'Name several values, then use them.', example: 'lets(a, 2, b, 3, a * b)' },
  { name: 'if', category: 'Logic', signature: 'if(condition, then, else)', min: 3, max: 3, args: ['boolean', 'any', 'any'], returns: 'if', special: true, description: 'Choose between two values.', example: 'if(prop("Done"), "✅", "⏳")' },
  { name: 'ifs', category: 'Logic', signature: 'ifs(cond1, value1, cond2, value2, …, else)', min: 3, max: 99, args: ['any'], returns: 'any', special: true, description: 'The value for the first condition that is true.', example: 'ifs(prop("Score") > 90, "A", prop("Score") > 80, "B", "C")' },
  { name: 'and', category: 'Logic', signature: 'and(a, b, …)', min: 1, max: 99, args: ['boolean'], returns: 'boolean', special: true, description: 'True if every value is true.', example: 'and(prop("Paid"), prop("Shipped"))' },
  { name: 'or', category: 'Logic', signature: 'or(a, b, …)', min: 1, max: 99, args: ['boolean'], returns: 'boolean', special: true, description: 'True if any value is true.', example: 'or(prop("Urgent"), prop("Blocked"))' },
  { name: 'not', category: 'Logic', signature: 'not(value)', min: 1, max: 1, args: ['boolean'], returns: 'boolean', description: 'The opposite of a true/false value.', example: 'not(prop("Done"))' },
  { name: 'empty', category: 'Logic', signature: 'empty(value)', min: 1, max: 1, args: ['any'], returns: 'boolean', description: 'True if the value is empty (blank text, 0, false or an empty list).', example: 'empty(prop("Notes"))' },
  { name: 'equal', category: 'Logic', signature: 'equal(a, b)', min: 2, max: 2, args: ['any', 'any'], returns: 'boolean', description: 'True if both values are the same.', example: 'equal(prop("Status"), "Done")' },
  { name: 'unequal', category: 'Logic', signature: 'unequal(a, b)', min: 2, max: 2, args: ['any', 'any'], returns: 'boolean', description: 'True if the values differ.', example: 'unequal(prop("Owner"), prop("Reviewer"))' },
  { name: 'length', category: 'Text', signature: 'length(text or list)', min: 1, max: 1, args: ['any'], returns: 'number', description: 'Number of characters in text, or items in a list.', example: 'prop("Tags").length()' },
  { name: 'substring', category: 'Text', signature: 'substring(text, start, end?)', min: 2, max: 3, args: ['text', 'number', 'number'], returns: 'text', description: 'Part of the text, from start up to (not including) end.', example: 'substring("Hello", 0, 3)' },
  { name: 'contains', category: 'Text', signature: 'contains(text, search)', min: 2, max: 2, args: ['any', 'any'], returns: 'boolean', description: 'True if the text contains the search text.', example: 'contains(prop("Title"), "urgent")' },
  { name: 'test', category: 'Text', signature: 'test(text, pattern)', min: 2, max: 2, args: ['text', 'text'], returns: 'boolean', description: 'True if the text matches a regular expression.', example: 'test(prop("Email"), "@example\\\\.com$")' },
  { name: 'match', category: 'Text', signature: 'match(text, pattern)', min: 2, max: 2, args: ['text', 'text'], returns: 'list', description: 'Every match of a regular expression, as a list.', example: 'match("a1b22", "\\\\d+")' },
  { name: 'replace', category: 'Text', signature: 'replace(text, pattern, replacement)', min: 3, max: 3, args: ['text', 'text', 'text'], returns: 'text', description: 'Replace the first match of a pattern.', example: 'replace("a-b-c", "-", " ")' },
  { name: 'replaceAll', category: 'Text', signature: 'replaceAll(text, pattern, replacement)', min: 3, max: 3, args: ['text', 'text', 'text'], returns: 'text', description: 'Replace every match of a pattern.', example: 'replaceAll("a-b-c", "-", " ")' },
  { name: 'lower', category: 'Text', signature: 'lower(text)', min: 1, max: 1, args: ['text'], returns: 'text', description: 'Text in lower case.', example: 'lower("ABC")' },
  { name: 'upper', category: 'Text', signature: 'upper(text)', min: 1, max: 1, args: ['text'], returns: 'text', description: 'Text in upper case.', example: 'upper("abc")' },
  { name: 'trim', category: 'Text', signature: 'trim(text)', min: 1, max: 1, args: ['text'], returns: 'text', description: 'Text without spaces at either end.', example: 'trim("  hi  ")' },
  { name: 'repeat', category: 'Text', signature: 'repeat(text, times)', min: 2, max: 2, args: ['text', 'number'], returns: 'text', description: 'Text repeated a number of times.', example: 'repeat("★", prop("Rating"))' },
  { name: 'padStart', category: 'Text', signature: 'padStart(text, length, pad)', min: 3, max: 3, args: ['text', 'number', 'text'], returns: 'text', description: 'Pad the start of the text to a length.', example: 'padStart("7", 3, "0")' },
  { name: 'padEnd', category: 'Text', signature: 'padEnd(text, length, pad)', min: 3, max: 3, args: ['text', 'number', 'text'], returns: 'text', description: 'Pad the end of the text to a length.', example: 'padEnd("7", 3, "0")' },
  { name: 'startsWith', category: 'Text', signature: 'startsWith(text, prefix)', min: 2, max: 2, args: ['text', 'text'], returns: 'boolean', description: 'True if the text starts with the prefix.', example: 'startsWith(prop("Code"), "INV")' },
  { name: 'endsWith', category: 'Text', signature: 'endsWith(text, suffix)', min: 2, max: 2, args: ['text', 'text'], returns: 'boolean', description: 'True if the text ends with the suffix.', example: 'endsWith(prop("File"), ".pdf")' },
  { name: 'format', category: 'Text', signature: 'format(value)', min: 1, max: 1, args: ['any'], returns: 'text', description: 'Any value as text.', example: 'format(prop("Price")) + " USD"' },
  { name: 'toNumber', category: 'Number', signature: 'toNumber(value)', min: 1, max: 1, args: ['any'], returns: 'number', description: 'Text, a date or true/false as a number.', example: 'toNumber("42")' },
  { name: 'split', category: 'Text', signature: 'split(text, separator)', min: 2, max: 2, args: ['text', 'text'], returns: 'list', description: 'Split text into a list.', example: 'split("a,b,c", ",")' },
  { name: 'join', category: 'List', signature: 'join(list, separator)', min: 2, max: 2, args: ['list', 'text'], returns: 'text', description: 'Join a list into text.', example: 'prop("Tags").join(", ")' },
  { name: 'link', category: 'Text', signature: 'link(label, url)', min: 2, max: 2, args: ['text', 'text'], returns: 'text', description: 'Text with a link (shown as the label).', example: 'link("Docs", "https://example.com/docs")' },
  { name: 'add', category: 'Number', signature: 'add(a, b)', min: 2, max: 2, args: ['number', 'number'], returns: 'number', description: 'a + b', example: 'add(1, 2)' },
  { name: 'subtract', category: 'Number', signature: 'subtract(a, b)', min: 2, max: 2, args: ['number', 'number'], returns: 'number', description: 'a − b', example: 'subtract(5, 2)' },
  { name: 'multiply', category: 'Number', signature: 'multiply(a, b)', min: 2, max: 2, args: ['number', 'number'], returns: 'number', description: 'a × b', example: 'multiply(3, 4)' },
  { name: 'divide', category: 'Number', signature: 'divide(a, b)', min: 2, max: 2, args: ['number', 'number'], returns: 'number', description: 'a ÷ b', example: 'divide(10, 4)' },
  { name: 'mod', category: 'Number', signature: 'mod(a, b)', min: 2, max: 2, args: ['number', 'number'], returns: 'number', description: 'Remainder of a ÷ b.', example: 'mod(10, 3)' },
  { name: 'pow', category: 'Number', signature: 'pow(base, exponent)', min: 2, max: 2, args: ['number', 'number'], returns: 'number', description: 'base to the power of exponent.', example: 'pow(2, 10)' },
  { name: 'abs', category: 'Number', signature: 'abs(number)', min: 1, max: 1, args: ['number'], returns: 'number', description: 'Absolute value.', example: 'abs(-3)' },
  { name: 'ceil', category: 'Number', signature: 'ceil(number)', min: 1, max: 1, args: ['number'], returns: 'number', description: 'Round up.', example: 'ceil(4.2)' },
  { name: 'floor', category: 'Number', signature: 'floor(number)', min: 1, max: 1, args: ['number'], returns: 'number', description: 'Round down.', example: 'floor(4.8)' },
  { name: 'round', category: 'Number', signature: 'round(number, places?)', min: 1, max: 2, args: ['number', 'number'], returns: 'number', description: 'Round to the nearest whole number, or to some decimal places.', example: 'round(3.14159, 2)' },
  { name: 'sqrt', category: 'Number', signature: 'sqrt(number)', min: 1, max: 1, args: ['number'], returns: 'number', description: 'Square root.', example: 'sqrt(16)' },
  { name: 'cbrt', category: 'Number', signature: 'cbrt(number)', min: 1, max: 1, args: ['number'], returns: 'number', description: 'Cube root.', example: 'cbrt(27)' },
  { name: 'exp', category: 'Number', signature: 'exp(number)', min: 1, max: 1, args: ['number'], returns: 'number', description: 'e to the power of the number.', example: 'exp(1)' },
  { name: 'ln', category: 'Number', signature: 'ln(number)', min: 1, max: 1, args: ['number'], returns: 'number', description: 'Natural logarithm.', example: 'ln(e())' },
  { name: 'log10', category: 'Number', signature: 'log10(number)', min: 1, max: 1, args: ['number'], returns: 'number', description: 'Base-10 logarithm.', example: 'log10(1000)' },
  { name: 'log2', category: 'Number', signature: 'log2(number)', min: 1, max: 1, args: ['number'], returns: 'number', description: 'Base-2 logarithm.', example: 'log2(8)' },
  { name: 'sign', category: 'Number', signature: 'sign(number)', min: 1, max: 1, args: ['number'], returns: 'number', description: '1, -1 or 0 depending on the sign.', example: 'sign(-4)' },
  { name: 'min', category: 'Number', signature: 'min(a, b, …)', min: 1, max: 99, args: ['any'], returns: 'number', description: 'Smallest number (lists are included).', example: 'min(prop("A"), prop("B"))' },
  { name: 'max', category: 'Number', signature: 'max(a, b, …)', min: 1, max: 99, args: ['any'], returns: 'number', description: 'Largest number (lists are included).', example: 'max(1, 5, 3)' },
  { name: 'sum', category: 'Number', signature: 'sum(a, b, …)', min: 1, max: 99, args: ['any'], returns: 'number', description: 'Total of the numbers (lists are included).', example: 'sum(prop("Hours"))' },
  { name: 'mean', category: 'Number', signature: 'mean(a, b, …)', min: 1, max: 99, args: ['any'], returns: 'number', description: 'Average of the numbers.', example: 'mean(1, 2, 3)' },
  { name: 'median', category: 'Number', signature: 'median(a, b, …)', min: 1, max: 99, args: ['any'], returns: 'number', description: 'Middle value of the numbers.', example: 'median(1, 5, 3)' },
  { name: 'pi', category: 'Number', signature: 'pi()', min: 0, max: 0, args: [], returns: 'number', description: 'π', example: 'pi() * 2' },
  { name: 'e', category: 'Number', signature: 'e()', min: 0, max: 0, args: [], returns: 'number', description: "Euler's number.", example: 'e()' },
  { name: 'now', category: 'Date', signature: 'now()', min: 0, max: 0, args: [], returns: 'date', description: 'The current date and time.', example: 'dateBetween(prop("Due"), now(), "days")' },
  { name: 'today', category: 'Date', signature: 'today()', min: 0, max: 0, args: [], returns: 'date', description: "Today's date.", example: 'prop("Due") < today()' },
  { name: 'minute', category: 'Date', signature: 'minute(date)', min: 1, max: 1, args: ['date'], returns: 'number', description: 'Minute (0–59).', example: 'minute(now())' },
  { name: 'hour', category: 'Date', signature: 'hour(date)', min: 1, max: 1, args: ['date'], returns: 'number', description: 'Hour (0–23).', example: 'hour(now())' },
  { name: 'day', category: 'Date', signature: 'day(date)', min: 1, max: 1, args: ['date'], returns: 'number', description: 'Day of the week, 1 (Monday) to 7 (Sunday).', example: 'day(today())' },
  { name: 'date', category: 'Date', signature: 'date(date)', min: 1, max: 1, args: ['date'], returns: 'number', description: 'Day of the month (1–31).', example: 'date(today())' },
  { name: 'week', category: 'Date', signature: 'week(date)', min: 1, max: 1, args: ['date'], returns: 'number', description: 'ISO week number.', example: 'week(today())' },
  { name: 'month', category: 'Date', signature: 'month(date)', min: 1, max: 1, args: ['date'], returns: 'number', description: 'Month (1–12).', example: 'month(today())' },
  { name: 'year', category: 'Date', signature: 'year(date)', min: 1, max: 1, args: ['date'], returns: 'number', description: 'Year.', example: 'year(today())' },
  { name: 'dateAdd', category: 'Date', signature: 'dateAdd(date, amount, unit)', min: 3, max: 3, args: ['date', 'number', 'text'], returns: 'date', description: 'Add time to a date. Units: "minutes", "hours", "days", "weeks", "months", "quarters", "years".', example: 'dateAdd(prop("Start"), 2, "weeks")' },
  { name: 'dateSubtract', category: 'Date', signature: 'dateSubtract(date, amount, unit)', min: 3, max: 3, args: ['date', 'number', 'text'], returns: 'date', description: 'Subtract time from a date.', example: 'dateSubtract(prop("Due"), 1, "days")' },
  { name: 'dateBetween', category: 'Date', signature: 'dateBetween(a, b, unit)', min: 3, max: 3, args: ['date', 'date', 'text'], returns: 'number', description: 'Time from b to a, in whole units.', example: 'dateBetween(prop("Due"), today(), "days")' },
  { name: 'dateRange', category: 'Date', signature: 'dateRange(start, end)', min: 2, max: 2, args: ['date', 'date'], returns: 'date', description: 'A date range from two dates.', example: 'dateRange(prop("Start"), prop("End"))' },
  { name: 'dateStart', category: 'Date', signature: 'dateStart(date)', min: 1, max: 1, args: ['date'], returns: 'date', description: 'Start of a date range.', example: 'dateStart(prop("When"))' },
  { name: 'dateEnd', category: 'Date', signature: 'dateEnd(date)', min: 1, max: 1, args: ['date'], returns: 'date', description: 'End of a date range (or the date itself).', example: 'dateEnd(prop("When"))' },
  { name: 'timestamp', category: 'Date', signature: 'timestamp(date)', min: 1, max: 1, args: ['date'], returns: 'number', description: 'Milliseconds since 1 January 1970.', example: 'timestamp(now())' },
  { name: 'fromTimestamp', category: 'Date', signature: 'fromTimestamp(ms)', min: 1, max: 1, args: ['number'], returns: 'date', description: 'A date from milliseconds since 1970.', example: 'fromTimestamp(0)' },
  { name: 'formatDate', category: 'Date', signature: 'formatDate(date, pattern)', min: 2, max: 2, args: ['date', 'text'], returns: 'text', description: 'Date as text, e.g. "YYYY-MM-DD", "MMM D", "dddd", "h:mm A".', example: 'formatDate(prop("Due"), "MMM D")' },
  { name: 'parseDate', category: 'Date', signature: 'parseDate(text)', min: 1, max: 1, args: ['text'], returns: 'date', description: 'A date from text such as "2026-03-01".', example: 'parseDate("2026-03-01")' },
  { name: 'startOf', category: 'Date', signature: 'startOf(date, unit)', min: 2, max: 2, args: ['date', 'text'], returns: 'date', description: 'Start of the day, week, month or year containing the date.', example: 'startOf(today(), "week")' },
  { name: 'at', category: 'List', signature: 'at(list, index)', min: 2, max: 2, args: ['list', 'number'], returns: 'any', description: 'Item at a position (0 is the first; -1 the last).', example: 'prop("Tags").at(0)' },
  { name: 'first', category: 'List', signature: 'first(list)', min: 1, max: 1, args: ['list'], returns: 'any', description: 'First item.', example: 'prop("Tags").first()' },
  { name: 'last', category: 'List', signature: 'last(list)', min: 1, max: 1, args: ['list'], returns: 'any', description: 'Last item.', example: 'prop("Tags").last()' },
  { name: 'slice', category: 'List', signature: 'slice(list, start, end?)', min: 2, max: 3, args: ['list', 'number', 'number'], returns: 'list', description: 'Part of a list.', example: '[1, 2, 3, 4].slice(1, 3)' },
  { name: 'concat', category: 'List', signature: 'concat(list, list, …)', min: 1, max: 99, args: ['any'], returns: 'concat', description: 'Lists joined into one list (or text joined together).', example: 'concat([1], [2, 3])' },
  { name: 'sort', category: 'List', signature: 'sort(list)', min: 1, max: 1, args: ['list'], returns: 'list', description: 'List in ascending order.', example: '[3, 1, 2].sort()' },
  { name: 'reverse', category: 'List', signature: 'reverse(list)', min: 1, max: 1, args: ['list'], returns: 'list', description: 'List in reverse order.', example: '[1, 2, 3].reverse()' },
  { name: 'unique', category: 'List', signature: 'unique(list)', min: 1, max: 1, args: ['list'], returns: 'list', description: 'List without duplicates.', example: '[1, 1, 2].unique()' },
  { name: 'includes', category: 'List', signature: 'includes(list, value)', min: 2, max: 2, args: ['list', 'any'], returns: 'boolean', description: 'True if the list contains the value.', example: 'prop("Tags").includes("Urgent")' },
  { name: 'flat', category: 'List', signature: 'flat(list)', min: 1, max: 1, args: ['list'], returns: 'list', description: 'Flatten a list of lists by one level.', example: '[[1], [2, 3]].flat()' },
  { name: 'map', category: 'List', signature: 'map(list, expression)', min: 2, max: 2, args: ['list', 'any'], returns: 'list', special: true, description: 'Apply an expression to each item (as current, with index).', example: 'prop("Numbers").map(current * 2)' },
  { name: 'filter', category: 'List', signature: 'filter(list, condition)', min: 2, max: 2, args: ['list', 'boolean'], returns: 'list', special: true, description: 'Items for which the condition is true (item is current).', example: 'prop("Scores").filter(current > 50)' },
  { name: 'find', category: 'List', signature: 'find(list, condition)', min: 2, max: 2, args: ['list', 'boolean'], returns: 'any', special: true, description: 'First item for which the condition is true.', example: 'prop("Tasks").find(current.prop("Done"))' },
  { name: 'findIndex', category: 'List', signature: 'findIndex(list, condition)', min: 2, max: 2, args: ['list', 'boolean'], returns: 'number', special: true, description: 'Position of the first matching item, or -1.', example: '[5, 8].findIndex(current > 6)' },
  { name: 'some', category: 'List', signature: 'some(list, condition)', min: 2, max: 2, args: ['list', 'boolean'], returns: 'boolean', special: true, description: 'True if any item matches.', example: 'prop("Tasks").some(current.prop("Blocked"))' },
  { name: 'every', category: 'List', signature: 'every(list, condition)', min: 2, max: 2, args: ['list', 'boolean'], returns: 'boolean', special: true, description: 'True if every item matches.', example: 'prop("Tasks").every(current.prop("Done"))' },
  { name: 'name', category: 'People', signature: 'name(person)', min: 1, max: 1, args: ['any'], returns: 'any', description: "A person's name.", example: 'prop("Owner").first().name()' },
] satisfies FunctionDescriptor[]);

const BY_NAME = new Map(FUNCTIONS.map((f) => [f.name, f]));
const BY_LOWER_NAME = new Map(FUNCTIONS.map((f) => [f.name.toLowerCase(), f]));

/** The function of exactly this name. */
export function functionNamed(name: string): FunctionDescriptor | undefined {
  return BY_NAME.get(name);
}

/** The function whose name matches ignoring case, for "Did you mean" hints. */
export function functionNamedLoosely(name: string): FunctionDescriptor | undefined {
  return BY_LOWER_NAME.get(name.toLowerCase());
}

/** The categories in the order the editor lists them. */
export const CATEGORIES: readonly FunctionCategory[] = Object.freeze([...new Set(FUNCTIONS.map((f) => f.category))]);

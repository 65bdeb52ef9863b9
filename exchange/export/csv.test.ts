import { expect, it } from 'vitest';
import { csvCell, csvText } from './csv';

it.each([
  ['plain', 'plain'],
  ['', ''],
  ['a,b', '"a,b"'],
  ['say "hi"', '"say ""hi"""'],
  ['two\nlines', '"two\nlines"'],
  ['cr\rhere', '"cr\rhere"'],
  ['  spaced  ', '  spaced  '],
  ['naïve – ✓', 'naïve – ✓'],
])('cell %j is written %j', (value, expected) => {
  expect(csvCell(value)).toBe(expected);
});

it('starts with a byte order mark and joins and ends rows with CR LF', () => {
  expect(csvText([['Name', 'Tags'], ['A', 'x, y'], ['B', '']])).toBe('\ufeffName,Tags\r\nA,"x, y"\r\nB,\r\n');
});

it('encodes as UTF-8 with the mark as its first three bytes', () => {
  expect([...new TextEncoder().encode(csvText([['é']]))]).toEqual([0xef, 0xbb, 0xbf, 0xc3, 0xa9, 0x0d, 0x0a]);
});

import { expect, it } from 'vitest';
import { parseCsv } from '../import/csv';
import { csvCell, csvText } from './csv';

it.each([
  ['plain', 'plain'],
  ['', ''],
  ['a,b', '"a,b"'],
  ['say "hi"', '"say ""hi"""'],
  ['two\nlines', '"two\nlines"'],
  ['cr\rhere', '"cr\rhere"'],
  ['  spaced  ', '"  spaced  "'],
  ['=cmd|\' /C calc\'!A0', "'=cmd|' /C calc'!A0"],
  ['+1+2', "'+1+2"],
  ['-x', "'-x"],
  ['@SUM(A1)', "'@SUM(A1)"],
  ['\tx', "'\tx"],
  ['\rx', '"\'\rx"'],
  ["'=x", "''=x"],
  ["'plain", "'plain"],
  ['-5', '-5'],
  ['+1,234.5%', '"+1,234.5%"'],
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

it.each([
  ['  spaced  '], [','], [' , '], ['"'], ['""'], ['a\r\nb'], ['\tx'], ['\rx'], ['=1+2'], ['+x'], ['-x'], ['@me'], ["'=x"], ["''-y"], ["'plain"], ["'"], ['-5'], ['naïve – ✓'],
])('the importer reads %j back as written', (value) => {
  expect(parseCsv(csvText([['Name', 'Value'], ['k', value]]))).toEqual([['Name', 'Value'], ['k', value]]);
});

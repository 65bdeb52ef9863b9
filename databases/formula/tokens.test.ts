import { describe, expect, it } from 'vitest';
import { FormulaError } from './errors';
import { tokenize } from './tokens';

const kinds = (text: string) => tokenize(text).map((t) => `${t.kind}:${t.value}`);

describe('tokenize', () => {
  it.each([
    ['1 + 2.5', ['num:1', 'op:+', 'num:2.5', 'eof:']],
    ['.5e3 1e+2 1e 2.x', ['num:.5e3', 'num:1e+2', 'num:1', 'ident:e', 'num:2', 'op:.', 'ident:x', 'eof:']],
    ['a<=b==c!=d>=e&&f||g', ['ident:a', 'op:<=', 'ident:b', 'op:==', 'ident:c', 'op:!=', 'ident:d', 'op:>=', 'ident:e', 'op:&&', 'ident:f', 'op:||', 'ident:g', 'eof:']],
    ['"a\\nb\\t\\"c"', ['str:a\nb\t"c', 'eof:']],
    ["'it\\'s'", ["str:it's", 'eof:']],
    ['\u201chi"', ['str:hi', 'eof:']],
    ['\u201chi\u201d', ['str:hi', 'eof:']],
    ['\u201dx\u201d', ['str:x', 'eof:']],
    ['1 /* note */ + /* open', ['num:1', 'op:+', 'eof:']],
    ['café_2 ünï', ['ident:café_2', 'ident:ünï', 'eof:']],
  ])('%s', (text, expected) => {
    expect(kinds(text)).toEqual(expected);
  });

  it('gives character offsets and an eof at the end', () => {
    const tokens = tokenize(' prop("A")');
    expect(tokens.map((t) => [t.from, t.to])).toEqual([[1, 5], [5, 6], [6, 9], [9, 10], [10, 10]]);
  });

  it.each([
    ['1 # 2', 'Unexpected character "#"', 2, 3],
    ['"abc', 'Text is missing its closing quote', 0, 4],
    ['1 + \u201cabc\u201c', 'Text is missing its closing quote', 4, 9],
    ['a \u{1F600}', 'Unexpected character "\u{1F600}"', 2, 4],
  ])('%s fails', (text, message, from, to) => {
    let error: unknown;
    try {
      tokenize(text);
    } catch (e) {
      error = e;
    }
    expect(error).toBeInstanceOf(FormulaError);
    expect((error as FormulaError).message).toBe(message);
    expect((error as FormulaError).span).toEqual({ from, to });
  });
});

import { describe, expect, it } from 'vitest';
import { highlight, makeSnippet } from './snippet';

const filler = (n: number) => 'x'.repeat(n);

describe('makeSnippet', () => {
  it('starts at the beginning when the term is near it, and ends with an ellipsis', () => {
    const text = `${filler(30)} target ${filler(1000 - 38)}`;
    // the hit is at 31: the window is 0..141, so no leading ellipsis
    expect(makeSnippet(text, ['target'])).toBe(`${filler(30)} target ${filler(141 - 38)}…`);
  });

  it('windows 50 characters before and 110 after the first hit', () => {
    const text = `${filler(500)}needle${filler(500)}`;
    const snippet = makeSnippet(text, ['needle']) ?? '';
    expect(snippet).toBe(`…${filler(50)}needle${filler(104)}…`);
  });

  it('uses the earliest of several terms, found case-insensitively', () => {
    expect(makeSnippet('Alpha beta GAMMA', ['gamma', 'beta'])).toBe('Alpha beta GAMMA');
    expect(makeSnippet(`${filler(100)}Beta ${filler(10)} gamma`, ['gamma', 'beta'])).toBe(
      `…${filler(50)}Beta ${filler(10)} gamma`,
    );
  });

  it('joins lines with a middle dot and collapses spaces', () => {
    expect(makeSnippet('first line  \n\n  second\t\tline\nthird', ['second'])).toBe('first line · second line · third');
  });

  it.each([
    ['', ['a']],
    ['some text', []],
    ['some text', ['absent']],
  ])('gives nothing for %j with %j', (text, terms) => {
    expect(makeSnippet(text, terms)).toBeNull();
  });

  it('keeps astral characters whole at the window edges', () => {
    // the window would start and end between the two halves of each emoji
    const text = `${filler(20)}😀${filler(49)}needle${filler(103)}😀${filler(10)}`;
    expect(makeSnippet(text, ['needle'])).toBe(`…😀${filler(49)}needle${filler(103)}😀…`);
  });

  it('matches pattern characters literally', () => {
    expect(makeSnippet('I write c++ and (a) things', ['c++', '(a'])).toBe('I write c++ and (a) things');
    expect(makeSnippet('nothing here', ['.*'])).toBeNull();
  });
});

describe('highlight', () => {
  const marks = (text: string, terms: string[]) =>
    highlight(text, terms)
      .map((p) => (p.hit ? `[${p.text}]` : p.text))
      .join('');

  it.each([
    ['Heart failure, heart', ['heart'], '[Heart] failure, [heart]'],
    ['Heartbeat', ['heart', 'heartbeat'], '[Heartbeat]'],
    ['abcd', ['abc', 'bcd'], '[abcd]'],
    ['c++ (a) .*', ['c++', '(a', '.*'], '[c++] [(a]) [.*]'],
    ['nothing', ['zzz'], 'nothing'],
    ['İstanbul is', ['is'], 'İstanbul [is]'],
  ])('marks %j for %j', (text, terms, expected) => {
    expect(marks(text, terms)).toBe(expected);
  });

  it('keeps every character', () => {
    const text = 'Some Text with some words, SOME';
    expect(
      highlight(text, ['some', 'wor'])
        .map((p) => p.text)
        .join(''),
    ).toBe(text);
  });
});

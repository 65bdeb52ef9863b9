import { describe, expect, it } from 'vitest';
import { endsInOneLetter, headerText, moveActive, placeholder } from './searchDialogModel';

describe('headerText', () => {
  it.each([
    ['', 0, 0, false, 'Recent'],
    ['  ', 12, 0, false, 'Recent'],
    ['a', 0, 0, false, '0 results'],
    ['a', 1, 0, false, '1 result'],
    ['a', 29, 0, false, '29 results'],
    ['a', 30, 0, false, '30+ results'],
    ['a', 2, 1, false, '2 results · Indexing 1 page…'],
    ['', 5, 40, false, 'Recent · Indexing 40 pages…'],
    ['a', 2, 40, true, '2 results'],
  ])('%j with %i results, %i pending, titles only %s: %j', (query, count, pending, titleOnly, text) => {
    expect(headerText(query, count, pending, titleOnly)).toBe(text);
  });
});

describe('moveActive', () => {
  it.each([
    [0, 3, 1, 1],
    [2, 3, 1, 0],
    [0, 3, -1, 2],
    [1, 3, -1, 0],
    [0, 1, 1, 0],
    [5, 3, 1, 0],
    [0, 0, 1, -1],
  ] as const)('from %i of %i by %i goes to %i', (active, count, delta, next) => {
    expect(moveActive(active, count, delta)).toBe(next);
  });
});

describe('query helpers', () => {
  it.each([
    ['h', true],
    ['heart f', true],
    ['heart f ', true],
    ['he', false],
    ['', false],
    ['心', true],
    ['😀', true],
  ])('%j ends in a one-letter word: %s', (query, expected) => {
    expect(endsInOneLetter(query)).toBe(expected);
  });

  it('names the workspace in the placeholder', () => {
    expect(placeholder(true, 'Acme')).toBe('Find a page in Acme…');
    expect(placeholder(false, 'Acme')).toBe('Search Acme…');
  });
});

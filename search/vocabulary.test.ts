import { describe, expect, it } from 'vitest';
import { nextQueries, Vocabulary } from './vocabulary';

/** A vocabulary that saw each term the given number of times. */
function seen(counts: Record<string, number>): Vocabulary {
  const v = new Vocabulary();
  for (const [term, n] of Object.entries(counts)) for (let i = 0; i < n; i++) v.add(term);
  return v;
}

describe('Vocabulary.expand', () => {
  const v = seen({ h: 9, he: 1, heart: 5, hearth: 5, help: 7, hello: 2, harvest: 1, tomato: 8, 日本語: 3 });
  it.each([
    ['most frequent first, then shorter, then alphabetical', 'h', 10, Infinity, ['help', 'heart', 'hearth', 'hello', 'he', 'harvest']],
    ['bounded in number', 'h', 2, Infinity, ['help', 'heart']],
    ['leaves out the word itself', 'he', 10, Infinity, ['help', 'heart', 'hearth', 'hello']],
    ['three letters', 'hea', 10, Infinity, ['heart', 'hearth']],
    ['bounded by occurrences, keeping the first', 'h', 10, 13, ['help', 'heart']],
    ['always one when the first passes the budget', 'h', 10, 1, ['help']],
    ['nothing begins with it', 'x', 10, Infinity, []],
    ['characters outside ASCII', '日', 10, Infinity, ['日本語']],
  ])('%s', (_, prefix, limit, budget, expected) => {
    expect(v.expand(prefix, limit, budget)).toEqual(expected);
  });
});

describe('the keys likely to come next', () => {
  const v = seen({ h: 9, he: 1, heart: 5, hearth: 5, help: 7, hello: 2, harvest: 1, tomato: 8, tea: 4, 日本語: 3 });
  it.each([
    ['first letters, by how often their terms were seen', '', 3, ['h', 't', '日']],
    ['after a space, first letters again', 'heart ', 2, ['heart h', 'heart t']],
    ['the next letter of a word, weighed by its continuations', 'he', 3, ['hea', 'hel']],
    ['longer than three letters', 'hear', 3, ['heart']],
    ['a word nothing continues', 'tomato', 3, []],
    ['characters outside ASCII', '日', 3, ['日本']],
  ])('%s', (_, query, limit, expected) => {
    expect(nextQueries(query, v, limit)).toEqual(expected);
  });
});

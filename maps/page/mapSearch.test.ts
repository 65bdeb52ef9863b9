import { describe, expect, it } from 'vitest';
import { filterChoices, mapLooks, NO_FILTER, passesFilter, toggleFilter, type FilterState } from './mapSearch';

const idea = (id: string, category: string | null = null, ...tags: string[]) => ({ id, category, tags });
const ideas = [idea('a', 'Drug', 'acute'), idea('b', null, 'chronic'), idea('c', 'Sign'), idea('d')];
const filter = (categories: string[], tags: string[]): FilterState => ({ categories: new Set(categories), tags: new Set(tags) });
const looks = (matches: string[] | null, index: number, f: FilterState = NO_FILTER) => {
  const r = mapLooks(ideas, matches, index, f);
  return { states: Object.fromEntries(r.states), current: r.current, count: r.count };
};

describe('search looks', () => {
  it.each([
    ['the first match is current', ['b', 'c'], 0, { a: 'dim', b: 'current', c: 'match', d: 'dim' }, 'b', '1 of 2'],
    ['the index moves to the next', ['b', 'c'], 1, { a: 'dim', b: 'match', c: 'current', d: 'dim' }, 'c', '2 of 2'],
    ['it wraps past the end', ['b', 'c'], 2, { a: 'dim', b: 'current', c: 'match', d: 'dim' }, 'b', '1 of 2'],
    ['Shift+Enter from the first goes to the last', ['a', 'b', 'c'], -1, { a: 'match', b: 'match', c: 'current', d: 'dim' }, 'c', '3 of 3'],
    ['no matches dims everything', [], 0, { a: 'dim', b: 'dim', c: 'dim', d: 'dim' }, null, 'No matches'],
  ])('%s', (_name, matches, index, states, current, count) => {
    expect(looks(matches, index)).toEqual({ states, current, count });
  });

  it('a query wins over the filter', () => {
    expect(looks(['d'], 0, filter(['Drug'], [])).states).toEqual({ a: 'dim', b: 'dim', c: 'dim', d: 'current' });
  });
});

describe('filter looks', () => {
  it.each([
    ['nothing ticked leaves every idea plain', [], [], {}],
    ['a category', ['Drug'], [], { b: 'dim', c: 'dim', d: 'dim' }],
    ['a tag', [], ['chronic'], { a: 'dim', c: 'dim', d: 'dim' }],
    ['a category or a tag', ['Sign'], ['acute'], { b: 'dim', d: 'dim' }],
  ])('%s', (_name, categories, tags, states) => {
    expect(looks(null, 0, filter(categories, tags))).toEqual({ states, current: null, count: null });
  });

  it('passes an idea by category or any tag, not by a tag named like a category', () => {
    expect(passesFilter(idea('x', 'Drug'), filter([], ['Drug']))).toBe(false);
    expect(passesFilter(idea('x', null, 'p', 'q'), filter([], ['q']))).toBe(true);
  });

  it('lists distinct categories and tags sorted, and ticks and unticks', () => {
    const nodes = new Map(ideas.concat(idea('e', 'Drug', 'acute', 'Beta')).map((n) => [n.id, n]));
    expect(filterChoices({ nodes } as never)).toEqual({ categories: ['Drug', 'Sign'], tags: ['acute', 'Beta', 'chronic'] });
    const on = toggleFilter(NO_FILTER, 'tags', 'acute');
    expect([...on.tags]).toEqual(['acute']);
    expect(NO_FILTER.tags.size).toBe(0);
    expect(toggleFilter(on, 'tags', 'acute').tags.size).toBe(0);
  });
});

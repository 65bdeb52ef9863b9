import { describe, expect, it } from 'vitest';
import { cachedSizes, estimateSize } from './size';
import { mapNode, type Idea } from './testing';

const idea = (fields: Omit<Idea, 'id'>) => mapNode({ id: 'n', ...fields });

describe('estimateSize', () => {
  it('gives a size 3 idea with a 40-character title two lines at full width', () => {
    // textWidth 64 + 40 × 8.2 = 392 > 280, so two lines of 20 under a fixed 22.
    expect(estimateSize(idea({ size: 3, title: 'x'.repeat(40) }))).toEqual({ w: 280, h: 62 });
  });

  it.each<[string, Omit<Idea, 'id'>, number, number]>([
    ['an empty title is measured as "Untitled"', { title: '' }, 56 + 8 * 7.2, 36],
    ['a short title keeps the least width', { size: 1, title: 'A' }, 70, 28],
    ['an icon adds its width', { size: 4, title: 'Core', icon: '🧠' }, 80 + 44 + 18, 60],
    ['a tag adds a row', { title: 'Tagged', tags: ['x'] }, 56 + 6 * 7.2, 50],
    ['a category adds a row', { title: 'Tagged', category: 'c' }, 56 + 6 * 7.2, 50],
    ['a long title wraps', { title: 'x'.repeat(60) }, 250, 18 + 2 * 18],
    ['a description widens and adds a line', { title: 'Idea', description: 'x'.repeat(10) }, 42 + 61, 36 + 17 + 3],
    ['a long description stops at two lines and the width cap', { title: 'Idea', description: 'x'.repeat(100) }, 250, 36 + 34 + 3],
    ['a blank description adds nothing', { title: 'Idea', description: '  \n ' }, 56 + 4 * 7.2, 36],
    ['a minor idea shows no description', { size: 1, title: 'Idea', description: 'long enough' }, 46 + 4 * 6.4, 28],
    ['an unknown size reads as normal', { size: 7 as never, title: 'Idea' }, 56 + 4 * 7.2, 36],
    ['a size stored as text reads as normal', { size: '4' as never, title: 'Idea' }, 56 + 4 * 7.2, 36],
  ])('%s', (_, fields, w, h) => {
    const size = estimateSize(idea(fields));
    expect(size.w).toBeCloseTo(w, 9);
    expect(size.h).toBeCloseTo(h, 9);
  });
});

describe('cachedSizes', () => {
  it('falls back to the estimate for each broken length and asks once per idea', () => {
    let calls = 0;
    const sizes = cachedSizes(() => {
      calls++;
      return { w: Number.NaN, h: 30 };
    });
    const node = idea({ title: 'Idea' });
    expect(sizes(node)).toEqual({ w: estimateSize(node).w, h: 30 });
    sizes(node);
    expect(calls).toBe(1);
  });

  it.each([[{ w: -5, h: Infinity }], [null], [{}]])('replaces %j by the estimate', (given) => {
    const node = idea({ title: 'Idea' });
    expect(cachedSizes(() => given as never)(node)).toEqual(estimateSize(node));
  });
});

import { describe, expect, it } from 'vitest';
import { DIFF_CELL_LIMIT, diffLines, type DiffLine } from './diff';
import type { TextLine } from './lines';

// Lines as letters: "a" is a paragraph with text a; "h:a" a heading with text a.
const lines = (words: string): TextLine[] =>
  words === ''
    ? []
    : words.split(' ').map((word) => (word.startsWith('h:') ? { type: 'heading', text: word.slice(2) } : { type: 'paragraph', text: word }));
const ops = (diff: DiffLine[]) => diff.map((d) => `${d.op === 'same' ? '=' : d.op === 'del' ? '-' : '+'}${d.type === 'heading' ? 'h:' : ''}${d.text}`).join(' ');

describe('diffLines', () => {
  it.each([
    ['', '', ''],
    ['a b', 'a b', '=a =b'],
    ['', 'a b', '+a +b'],
    ['a b', '', '-a -b'],
    ['a b c', 'a c', '=a -b =c'],
    ['a c', 'a b c', '=a +b =c'],
    // A changed line: the removal comes before the addition.
    ['a b c', 'a x c', '=a -b +x =c'],
    ['a b', 'x y', '-a -b +x +y'],
    // Same text, other type: not equal.
    ['a', 'h:a', '-a +h:a'],
    ['a b a', 'b a b', '-a =b =a +b'],
    ['x a b c', 'a b c y', '-x =a =b =c +y'],
  ])('%j → %j gives %s', (before, after, expected) => {
    expect(ops(diffLines(lines(before), lines(after)))).toBe(expected);
  });

  it('takes the same lines from the old text', () => {
    const [same] = diffLines([{ type: 'paragraph', text: 'a' }], [{ type: 'paragraph', text: 'a' }]);
    expect(same).toEqual({ op: 'same', type: 'paragraph', text: 'a' });
  });

  const numbered = (prefix: string, n: number): TextLine[] => Array.from({ length: n }, (_, i) => ({ type: 'paragraph', text: `${prefix}${i}` }));

  it('gives two 3000-line texts the common prefix and suffix with everything between replaced', () => {
    expect(3000 * 3000).toBeGreaterThan(DIFF_CELL_LIMIT);
    const head = numbered('head', 10);
    const tail = numbered('tail', 5);
    // The middles share lines, which a full diff would keep as "same".
    const before = [...head, ...numbered('m', 2985), ...tail];
    const after = [...head, { type: 'paragraph', text: 'new' }, ...numbered('m', 2984), ...tail];
    const diff = diffLines(before, after);
    const count = (op: DiffLine['op']) => diff.filter((d) => d.op === op).length;
    expect(diff.slice(0, 10).every((d) => d.op === 'same')).toBe(true);
    expect(diff.slice(10, 10 + 2985).every((d) => d.op === 'del')).toBe(true);
    expect(diff.slice(2995, 2995 + 2985).every((d) => d.op === 'add')).toBe(true);
    expect(diff.slice(-5)).toEqual(tail.map((l) => ({ op: 'same', ...l })));
    expect([count('same'), count('del'), count('add')]).toEqual([15, 2985, 2985]);
  });

  it('keeps common lines in the middle when the table fits', () => {
    // 2000 × 2000 = 4,000,000 is not above the limit.
    const before = numbered('m', 2000);
    const after = [{ type: 'paragraph', text: 'new' }, ...numbered('m', 1999)];
    const diff = diffLines(before, after);
    expect(diff.filter((d) => d.op === 'same')).toHaveLength(1999);
    expect(diff[0]).toEqual({ op: 'add', type: 'paragraph', text: 'new' });
    expect(diff.at(-1)).toEqual({ op: 'del', type: 'paragraph', text: 'm1999' });
  });

  it('does not let the prefix and suffix overlap when the lines repeat', () => {
    const many = Array.from({ length: 3000 }, () => ({ type: 'paragraph', text: 'x' }));
    const diff = diffLines(many, many.slice(0, 2002));
    expect(diff.filter((d) => d.op === 'same')).toHaveLength(2002);
    expect(diff.filter((d) => d.op === 'del')).toHaveLength(998);
    expect(diff.filter((d) => d.op === 'add')).toHaveLength(0);
  });
});

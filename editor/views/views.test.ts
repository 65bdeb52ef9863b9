import { describe, expect, it } from 'vitest';
import type { Node as PmNode } from 'prosemirror-model';
import { doc, h, p, toggle, columns } from '../testing/builders';
import { tocEntries } from './outline';
import { loadKatex } from './katexLoader';
import { mathPreview } from './mathPreview';

describe('table of contents', () => {
  it('lists headings and toggle headings in order, inside columns too, but not plain toggles', () => {
    const d = doc(h(1, 'One'), p('text'), toggle(true, 2, 'Folded', p('in')), toggle(true, 0, 'Plain', h(3, 'Deep')), columns([h(2, 'Left')], [p('r')]));
    expect(tocEntries(d).map((e) => [e.level, e.text])).toEqual([
      [1, 'One'],
      [2, 'Folded'],
      [3, 'Deep'],
      [2, 'Left'],
    ]);
    expect(tocEntries(doc(p('none')))).toEqual([]);
  });

  it('gives each entry the position of its heading, as blocks before it grow, shrink and change', () => {
    const at = (d: PmNode) => tocEntries(d).map((e) => [e.text, d.nodeAt(e.pos)?.type.name]);
    let d = doc(p('a'), toggle(true, 2, 'Folded', h(3, 'Inside')), h(1, 'One'), columns([h(2, 'Left')], [p('r')]));
    const first = at(d);
    expect(first).toEqual([
      ['Folded', 'details'],
      ['Inside', 'heading'],
      ['One', 'heading'],
      ['Left', 'heading'],
    ]);
    // The same blocks after the first has grown, then after a heading changed its text.
    d = d.replace(1, 1, d.slice(1, 2));
    expect(at(d)).toEqual(first);
    d = d.replace(2, 2, doc(p('longer text')).slice(1, 12));
    expect(at(d)).toEqual(first);
    const one = tocEntries(d).find((e) => e.text === 'One')!;
    d = d.replace(one.pos + 1, one.pos + 1, doc(p('Chapter ')).slice(1, 9));
    expect(tocEntries(d).map((e) => e.text)).toEqual(['Folded', 'Inside', 'Chapter One', 'Left']);
    expect(at(d).map(([, type]) => type)).toEqual(['details', 'heading', 'heading', 'heading']);
  });
});

describe('equation preview', () => {
  it.each([
    ['x^2', null],
    ['', null],
    ['\\frac{1}{', 'Unexpected end of input'],
    ['\\unknowncommand', 'Undefined control sequence'],
  ])('%s previews with error %s', async (latex, error) => {
    const preview = mathPreview(await loadKatex(), latex, true);
    if (error === null) {
      expect(preview.error).toBeNull();
      expect(preview.html).toContain('katex');
    } else {
      expect(preview.html).toBeNull();
      expect(preview.error).toContain(error);
      expect(preview.error).not.toMatch(/^KaTeX parse error/);
    }
  });
});

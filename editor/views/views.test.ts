import { describe, expect, it } from 'vitest';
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

import { describe, expect, it } from 'vitest';
import { apply, doc, p, stateOf, ul, li } from '../testing/builders';
import { BlockRangeSelection, deleteBlockRange, extendBlockRange } from './blockRange';
import { opensLink } from './links';

describe('block range selection', () => {
  const three = () => stateOf(doc(p('a|'), p('b'), ul(li(p('c')))));

  it('Shift-ArrowDown turns a cursor into its block, then extends one block at a time', () => {
    const one = apply(three(), extendBlockRange(1))!;
    expect(one.selection).toBeInstanceOf(BlockRangeSelection);
    expect((one.selection as BlockRangeSelection).blockStarts()).toEqual([0]);
    const two = apply(one, extendBlockRange(1))!;
    const three_ = apply(two, extendBlockRange(1))!;
    expect((three_.selection as BlockRangeSelection).blockStarts()).toEqual([0, 3, 6]);
    // At the end it stays put.
    expect((apply(three_, extendBlockRange(1))!.selection as BlockRangeSelection).blockStarts()).toEqual([0, 3, 6]);
    // Back up shrinks it.
    expect((apply(three_, extendBlockRange(-1))!.selection as BlockRangeSelection).blockStarts()).toEqual([0, 3]);
  });

  it('Delete removes exactly the selected blocks', () => {
    const sel = apply(apply(three(), extendBlockRange(1))!, extendBlockRange(1))!;
    const after = apply(sel, deleteBlockRange)!;
    expect(after.doc.childCount).toBe(1);
    expect(after.doc.textContent).toBe('c');
  });

  it('survives edits elsewhere and serialises', () => {
    const sel = apply(three(), extendBlockRange(1))!;
    const moved = sel.apply(sel.tr.insertText('zz', sel.doc.content.size - 3));
    expect(moved.selection).toBeInstanceOf(BlockRangeSelection);
    const json = moved.selection.toJSON();
    expect(json).toEqual({ type: 'blockRange', anchor: 0, head: 0 });
  });
});

describe('link clicks', () => {
  it.each([
    [{ ctrlKey: false, metaKey: false }, true, false, false],
    [{ ctrlKey: true, metaKey: false }, true, false, true],
    [{ ctrlKey: false, metaKey: true }, true, false, false],
    [{ ctrlKey: false, metaKey: true }, true, true, true],
    [{ ctrlKey: false, metaKey: false }, false, false, true],
  ])('%o editable=%s mac=%s opens: %s', (event, editable, mac, opens) => {
    expect(opensLink(event, editable, mac)).toBe(opens);
  });
});

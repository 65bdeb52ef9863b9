import { describe, expect, it } from 'vitest';
import { flattenTree, rowIndent, type TreePage, type TreeSource } from './treeRows';

/** A tree from "parent>child" pairs; top-level pages have parent "". */
function tree(pairs: string): TreeSource {
  const lists = new Map<string | null, TreePage[]>();
  for (const pair of pairs.split(/\s+/).filter(Boolean)) {
    const [parent, id] = pair.split('>');
    const key = parent === '' ? null : parent;
    if (!lists.has(key)) lists.set(key, []);
    lists.get(key)!.push({ id, title: id.toUpperCase(), icon: null });
  }
  return { children: (p) => lists.get(p) ?? [] };
}

const describeRows = (src: TreeSource, open: Record<string, boolean>) =>
  flattenTree(src, open).map((r) =>
    r.kind === 'page' ? `${'.'.repeat(r.depth)}${r.page.id}${r.open ? '-' : r.hasChildren ? '+' : ''} ${r.position}/${r.setSize}` : `${'.'.repeat(r.depth)}(empty)`,
  );

describe('flattenTree', () => {
  const src = tree('>a >b a>a1 a>a2 a1>x b>b1');
  it.each([
    [{}, ['a+ 1/2', 'b+ 2/2']],
    [{ a: true }, ['a- 1/2', '.a1+ 1/2', '.a2 2/2', 'b+ 2/2']],
    [{ a: true, a1: true }, ['a- 1/2', '.a1- 1/2', '..x 1/1', '.a2 2/2', 'b+ 2/2']],
    // a closed parent hides an open child
    [{ a1: true, b: true }, ['a+ 1/2', 'b- 2/2', '.b1 1/1']],
    // an open page without children gets the placeholder
    [{ a: true, a2: true }, ['a- 1/2', '.a1+ 1/2', '.a2- 2/2', '..(empty)', 'b+ 2/2']],
    [{ a: false }, ['a+ 1/2', 'b+ 2/2']],
  ])('with %j open', (open, want) => expect(describeRows(src, open)).toEqual(want));

  it('does not loop on a cycle of parents', () => {
    const cyclic = tree('>a a>b b>a');
    expect(describeRows(cyclic, { a: true, b: true })).toEqual(['a- 1/1', '.b- 1/1', '..a+ 1/1']);
  });

  it('indents pages and placeholders as designed', () => {
    const rows = flattenTree(tree('>a'), { a: true });
    expect(rows.map(rowIndent)).toEqual([8, 42]);
  });
});

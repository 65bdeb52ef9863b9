import { Fragment, type Node as PmNode } from 'prosemirror-model';
import type { Transaction } from 'prosemirror-state';

// Keeps column layouts tidy: a column whose content has just gone disappears,
// and a column list left with one column dissolves into that column's blocks.

/** A column is empty when it holds exactly one paragraph with no content. */
export function isEmptyColumn(column: PmNode): boolean {
  return column.childCount === 1 && column.firstChild!.type.name === 'paragraph' && column.firstChild!.content.size === 0;
}

/** The ids of the columns that hold something. */
export function filledColumnIds(doc: PmNode): Set<string> {
  const ids = new Set<string>();
  doc.descendants((node) => {
    if (node.type.name === 'column') {
      if (typeof node.attrs.id === 'string' && !isEmptyColumn(node)) ids.add(node.attrs.id);
      return true;
    }
    return node.isBlock && !node.isTextblock && !node.isAtom;
  });
  return ids;
}

/**
 * Tidies the column lists of `tr`'s document after a change from `before`.
 * Only outer lists are looked at, from the last to the first so that earlier
 * positions stay valid. Returns whether anything changed.
 */
export function tidyColumns(before: PmNode, tr: Transaction): boolean {
  const wasFilled = filledColumnIds(before);
  const lists: { pos: number; node: PmNode }[] = [];
  tr.doc.descendants((node, pos) => {
    if (node.type.name === 'columnList') {
      lists.push({ pos, node });
      return false;
    }
    return node.isBlock && !node.isTextblock && !node.isAtom;
  });
  const { schema } = tr.doc.type;
  let changed = false;
  for (const { pos, node } of lists.reverse()) {
    const kept: PmNode[] = [];
    node.forEach((column) => {
      const emptied = isEmptyColumn(column) && typeof column.attrs.id === 'string' && wasFilled.has(column.attrs.id);
      if (!emptied) kept.push(column);
    });
    const end = pos + node.nodeSize;
    if (kept.length === 0) {
      tr.replaceWith(pos, end, schema.nodes.paragraph.create());
    } else if (kept.length === 1) {
      tr.replaceWith(pos, end, kept[0].content);
    } else if (kept.length < node.childCount) {
      tr.replaceWith(pos, end, node.copy(Fragment.fromArray(kept)));
    } else {
      continue;
    }
    changed = true;
  }
  return changed;
}

import { Fragment, type Node as PmNode } from 'prosemirror-model';
import type { Transaction } from 'prosemirror-state';

// Keeps column layouts tidy: a column whose content has just gone disappears,
// and a column list left with one column dissolves into that column's blocks.

/** A column is empty when it holds exactly one paragraph with no content. */
export function isEmptyColumn(column: PmNode): boolean {
  return column.childCount === 1 && column.firstChild!.type.name === 'paragraph' && column.firstChild!.content.size === 0;
}

/** What a block holds of columns: its outer column lists (offsets from the block's start) and its filled columns' ids. */
interface ColumnFacts {
  lists: readonly number[];
  filled: readonly string[];
}

const NONE: ColumnFacts = { lists: [], filled: [] };

// Blocks are immutable and shared between versions of a document, so their facts are computed once:
// a change then costs a look at each top-level block, not a walk through the whole page.
const factsCache = new WeakMap<PmNode, ColumnFacts>();

function factsOf(node: PmNode): ColumnFacts {
  if (!node.isBlock || node.isTextblock || node.isAtom) return NONE;
  const hit = factsCache.get(node);
  if (hit) return hit;
  const lists: number[] = [];
  const filled: string[] = [];
  if (node.type.name === 'columnList') lists.push(0);
  if (node.type.name === 'column' && typeof node.attrs.id === 'string' && !isEmptyColumn(node)) filled.push(node.attrs.id);
  node.forEach((child, offset) => {
    const inner = factsOf(child);
    filled.push(...inner.filled);
    // Lists inside a column list are not outer lists.
    if (node.type.name !== 'columnList') for (const at of inner.lists) lists.push(1 + offset + at);
  });
  const facts = lists.length || filled.length ? { lists, filled } : NONE;
  factsCache.set(node, facts);
  return facts;
}

/** The ids of the columns that hold something. */
export function filledColumnIds(doc: PmNode): Set<string> {
  const ids = new Set<string>();
  doc.forEach((child) => {
    for (const id of factsOf(child).filled) ids.add(id);
  });
  return ids;
}

/** A span of positions the change touched. */
export interface TouchedRange {
  from: number;
  to: number;
}

/** The outer column lists of a document, by position; only in the top-level blocks touching `ranges` when given. */
function outerLists(doc: PmNode, ranges?: readonly TouchedRange[]): { pos: number; node: PmNode }[] {
  const out: { pos: number; node: PmNode }[] = [];
  const add = (child: PmNode, offset: number) => {
    for (const at of factsOf(child).lists) out.push({ pos: offset + at, node: doc.nodeAt(offset + at)! });
  };
  if (!ranges) {
    doc.forEach(add);
    return out;
  }
  const seen = new Set<number>();
  const size = doc.content.size;
  for (const { from, to } of ranges) {
    const a = Math.max(0, Math.min(from, size));
    const b = Math.max(a, Math.min(to, size));
    doc.nodesBetween(a, b, (child, offset) => {
      if (!seen.has(offset)) {
        seen.add(offset);
        add(child, offset);
      }
      return false;
    });
  }
  return out.sort((x, y) => x.pos - y.pos);
}

/**
 * Tidies the column lists of `tr`'s document after a change from `before`.
 * Only outer lists are looked at, from the last to the first so that earlier
 * positions stay valid; with `touched`, only those in the blocks the change
 * reached (a column empties only where something changed). Returns whether
 * anything changed.
 */
export function tidyColumns(before: PmNode, tr: Transaction, touched?: readonly TouchedRange[]): boolean {
  const lists = outerLists(tr.doc, touched);
  if (lists.length === 0) return false;
  const wasFilled = filledColumnIds(before);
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

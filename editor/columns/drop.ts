import { Fragment, type Node as PmNode, type Slice } from 'prosemirror-model';
import { TextSelection, type EditorState, type Transaction } from 'prosemirror-state';

// Dropping blocks against the left or right edge of another block puts them side by side in columns.

export type DropSide = 'left' | 'right';

/** Where a column drop would land while blocks are dragged. */
export interface DropTarget {
  pos: number;
  side: DropSide;
}

/** A block that a drop can stand beside: its position and node. */
export interface TargetBlock {
  pos: number;
  node: PmNode;
}

const isHolder = (node: PmNode) => node.type.name === 'doc' || node.type.name === 'column';

/**
 * The block at a position that a column drop stands beside: walking outwards,
 * the first node whose parent is the document or a column; between blocks of
 * such a parent, the block right after the position.
 */
export function targetBlockAt(doc: PmNode, pos: number): TargetBlock | null {
  if (pos < 0 || pos > doc.content.size) return null;
  const $pos = doc.resolve(pos);
  if (isHolder($pos.parent)) {
    const after = $pos.nodeAfter;
    return after ? { pos, node: after } : null;
  }
  for (let d = $pos.depth; d > 0; d--) {
    if (isHolder($pos.node(d - 1))) return { pos: $pos.before(d), node: $pos.node(d) };
  }
  return null;
}

/** The edge zone of a block's box that a pointer at `x` is in, or null. */
export function edgeZone(box: { left: number; right: number; width: number }, x: number): DropSide | null {
  const z = Math.min(48, box.width * 0.15);
  if (x > box.right - z && x <= box.right + 24) return 'right';
  if (x < box.left + 8 && x >= box.left - 4) return 'left';
  return null;
}

/** The blocks that a dragged slice brings; columns and column lists are flattened into their blocks. */
export function draggedBlocks(content: Fragment): PmNode[] {
  const out: PmNode[] = [];
  content.forEach((node) => {
    if (node.type.name === 'columnList') node.forEach((column) => column.forEach((b) => out.push(b)));
    else if (node.type.name === 'column') node.forEach((b) => out.push(b));
    else if (node.isBlock) out.push(node);
  });
  return out;
}

/**
 * The transaction of a column drop, or null when none applies (the ordinary
 * drop then happens). For a move the dragged blocks leave their old place first.
 */
export function columnDrop(state: EditorState, slice: Slice, target: DropTarget, move: boolean): Transaction | null {
  const found = targetBlockAt(state.doc, target.pos);
  if (!found) return null;
  const { selection } = state;
  if (move && selection.from <= found.pos && selection.to >= found.pos + found.node.nodeSize) return null;
  // Text dragged out of a block is not a block drag.
  const blocks = slice.openStart > 0 ? [] : draggedBlocks(slice.content);
  if (blocks.length === 0) return null;
  const { schema } = state;
  const column = schema.nodes.column.create(null, blocks);
  const tr = state.tr;
  let at = found.pos;
  if (move) {
    tr.deleteSelection();
    const mapped = tr.mapping.mapResult(found.pos, 1);
    if (mapped.deleted) return null;
    at = mapped.pos;
  }
  const again = targetBlockAt(tr.doc, at);
  if (!again) return null;
  const $at = tr.doc.resolve(again.pos);
  let placed: number;
  if ($at.parent.type.name === 'column') {
    const columnPos = $at.before($at.depth);
    placed = target.side === 'left' ? columnPos : columnPos + $at.parent.nodeSize;
    tr.insert(placed, column);
  } else if (again.node.type.name === 'columnList') {
    placed = target.side === 'left' ? again.pos + 1 : again.pos + again.node.nodeSize - 1;
    tr.insert(placed, column);
  } else {
    const beside = schema.nodes.column.create(null, again.node);
    const cols = target.side === 'left' ? [column, beside] : [beside, column];
    tr.replaceWith(again.pos, again.pos + again.node.nodeSize, schema.nodes.columnList.create(null, Fragment.fromArray(cols)));
    placed = target.side === 'left' ? again.pos + 1 : again.pos + 1 + beside.nodeSize;
  }
  // The cursor goes into the dropped blocks.
  tr.setSelection(TextSelection.near(tr.doc.resolve(Math.min(placed + 2, tr.doc.content.size))));
  return tr.scrollIntoView();
}

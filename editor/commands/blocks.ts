import { Fragment, type Node as PmNode } from 'prosemirror-model';
import { NodeSelection, TextSelection, type Command, type EditorState } from 'prosemirror-state';
import { BLOCK_COLOR_TYPES, ID_TYPES } from '../schema/attrs';

// Whole-block commands: the block under the cursor, duplicate, move, delete and colour.

export interface BlockAt {
  node: PmNode;
  pos: number;
}

const UNDER_CURSOR = new Set(['listItem', 'taskItem', 'details', 'callout', 'blockquote']);
const ID_SET = new Set(ID_TYPES);
const COLOR_SET = new Set(BLOCK_COLOR_TYPES);

/** The block that Mod-d, Mod-/ and Escape act on. */
export function blockUnderCursor(state: EditorState): BlockAt | null {
  const sel = state.selection;
  if (sel instanceof NodeSelection) return { node: sel.node, pos: sel.from };
  const $from = sel.$from;
  for (let d = $from.depth; d > 0; d--) {
    if (UNDER_CURSOR.has($from.node(d).type.name)) return { node: $from.node(d), pos: $from.before(d) };
  }
  for (let d = $from.depth; d > 0; d--) {
    const parent = $from.node(d - 1).type.name;
    if (parent === 'doc' || parent === 'column') return { node: $from.node(d), pos: $from.before(d) };
  }
  return null;
}

/** The block at a position: the node starting there, or the top-level block around it. */
export function blockAt(doc: PmNode, pos: number): BlockAt | null {
  if (pos < 0 || pos > doc.content.size) return null;
  const node = doc.nodeAt(pos);
  if (node && !node.isInline) return { node, pos };
  const $pos = doc.resolve(pos);
  if ($pos.depth === 0) return null;
  return { node: $pos.node(1), pos: $pos.before(1) };
}

/** A copy of a node in which no block carries an id, so the copy gets fresh ones. */
export function withoutIds(node: PmNode): PmNode {
  const children: PmNode[] = [];
  node.forEach((child) => children.push(withoutIds(child)));
  const attrs = ID_SET.has(node.type.name) ? { ...node.attrs, id: null } : node.attrs;
  if (node.isText) return node;
  return node.type.create(attrs, Fragment.fromArray(children), node.marks);
}

/** Duplicates the block under the cursor right after it and selects the copy. */
export const duplicateBlock: Command = (state, dispatch) => {
  const block = blockUnderCursor(state);
  if (!block) return false;
  if (dispatch) {
    const after = block.pos + block.node.nodeSize;
    const tr = state.tr.insert(after, withoutIds(block.node));
    tr.setSelection(NodeSelection.create(tr.doc, after));
    dispatch(tr.scrollIntoView());
  }
  return true;
};

/** Duplicates a range of sibling blocks right after the range. */
export function duplicateRange(from: number, to: number): Command {
  return (state, dispatch) => {
    const slice = state.doc.slice(from, to);
    const copies: PmNode[] = [];
    slice.content.forEach((n) => copies.push(withoutIds(n)));
    if (copies.length === 0) return false;
    dispatch?.(state.tr.insert(to, copies).scrollIntoView());
    return true;
  };
}

/** Deletes the block at a position (or the range from..to). */
export function deleteBlock(from: number, to?: number): Command {
  return (state, dispatch) => {
    const end = to ?? (state.doc.nodeAt(from)?.nodeSize ?? 0) + from;
    if (end <= from) return false;
    dispatch?.(state.tr.delete(from, end).scrollIntoView());
    return true;
  };
}

// The block that Mod-Shift-Arrow moves.
function blockToMove(state: EditorState): { pos: number; depth: number } | null {
  const sel = state.selection;
  if (sel instanceof NodeSelection) return { pos: sel.from, depth: sel.$from.depth + 1 };
  const $from = sel.$from;
  for (let d = $from.depth; d > 0; d--) {
    const name = $from.node(d).type.name;
    if (name === 'listItem' || name === 'taskItem') return { pos: $from.before(d), depth: d };
  }
  if ($from.depth === 0) return null;
  return { pos: $from.before(1), depth: 1 };
}

/** Swaps the block with its previous (-1) or next (+1) sibling; does nothing at the ends. */
export function moveBlock(direction: -1 | 1): Command {
  return (state, dispatch) => {
    const target = blockToMove(state);
    if (!target) return false;
    const $pos = state.doc.resolve(target.pos);
    const parent = $pos.parent;
    const index = $pos.index();
    const node = parent.child(index);
    const otherIndex = index + direction;
    if (otherIndex < 0 || otherIndex >= parent.childCount) return false;
    if (!dispatch) return true;
    const other = parent.child(otherIndex);
    const sel = state.selection;
    const isNode = sel instanceof NodeSelection;
    const offset = sel.from - target.pos;
    const tr = state.tr;
    let newPos: number;
    if (direction < 0) {
      const otherPos = target.pos - other.nodeSize;
      tr.replaceWith(otherPos, target.pos + node.nodeSize, [node, other]);
      newPos = otherPos;
    } else {
      const end = target.pos + node.nodeSize + other.nodeSize;
      tr.replaceWith(target.pos, end, [other, node]);
      newPos = target.pos + other.nodeSize;
    }
    if (isNode) tr.setSelection(NodeSelection.create(tr.doc, newPos));
    else {
      const head = Math.min(newPos + offset, tr.doc.content.size);
      tr.setSelection(TextSelection.near(tr.doc.resolve(head)));
    }
    dispatch(tr.scrollIntoView());
    return true;
  };
}

/**
 * Colours the block at `pos`: the block itself when it takes a colour,
 * otherwise every descendant that does. Null clears it.
 */
export function setBlockColor(pos: number, colour: string | null): Command {
  return (state, dispatch) => {
    const node = state.doc.nodeAt(pos);
    if (!node) return false;
    const tr = state.tr;
    if (COLOR_SET.has(node.type.name)) tr.setNodeAttribute(pos, 'blockColor', colour);
    else {
      node.descendants((child, rel) => {
        if (COLOR_SET.has(child.type.name)) tr.setNodeAttribute(pos + 1 + rel, 'blockColor', colour);
      });
    }
    if (!tr.docChanged) return false;
    dispatch?.(tr);
    return true;
  };
}

/** Selects the block under the cursor as a node, unless a node is already selected. */
export const selectBlock: Command = (state, dispatch) => {
  if (state.selection instanceof NodeSelection) return false;
  const block = blockUnderCursor(state);
  if (!block) return false;
  dispatch?.(state.tr.setSelection(NodeSelection.create(state.doc, block.pos)));
  return true;
};

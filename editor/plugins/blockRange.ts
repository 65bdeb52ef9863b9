import type { Node as PmNode } from 'prosemirror-model';
import { Plugin, PluginKey, Selection, SelectionRange, TextSelection, type Command, type EditorState } from 'prosemirror-state';
import type { Mappable } from 'prosemirror-transform';
import { Decoration, DecorationSet } from 'prosemirror-view';

/**
 * A selection of whole top-level blocks, from the start of one to the end of
 * another. `anchor` is the block where it started, `head` the block it was
 * extended to (both as block start positions).
 */
export class BlockRangeSelection extends Selection {
  readonly anchorBlock: number;
  readonly headBlock: number;

  constructor(doc: PmNode, anchorBlock: number, headBlock: number) {
    const first = Math.min(anchorBlock, headBlock);
    const lastStart = Math.max(anchorBlock, headBlock);
    const lastNode = doc.nodeAt(lastStart);
    const end = lastStart + (lastNode ? lastNode.nodeSize : 0);
    const $from = doc.resolve(first);
    const $to = doc.resolve(end);
    super(anchorBlock <= headBlock ? $from : $to, anchorBlock <= headBlock ? $to : $from, [new SelectionRange($from, $to)]);
    this.anchorBlock = anchorBlock;
    this.headBlock = headBlock;
  }

  // The blocks are highlighted by decorations instead of the browser's selection.
  override readonly visible = false;

  override map(doc: PmNode, mapping: Mappable): Selection {
    const anchor = mapping.mapResult(this.anchorBlock, 1);
    const head = mapping.mapResult(this.headBlock, 1);
    const a = topBlockStart(doc, anchor.pos);
    const h = topBlockStart(doc, head.pos);
    if (anchor.deleted || head.deleted || a === null || h === null) return Selection.near(doc.resolve(Math.min(anchor.pos, doc.content.size)));
    return new BlockRangeSelection(doc, a, h);
  }

  override eq(other: Selection): boolean {
    return other instanceof BlockRangeSelection && other.anchorBlock === this.anchorBlock && other.headBlock === this.headBlock;
  }

  override toJSON(): { type: string; anchor: number; head: number } {
    return { type: 'blockRange', anchor: this.anchorBlock, head: this.headBlock };
  }

  static override fromJSON(doc: PmNode, json: { anchor: number; head: number }): BlockRangeSelection {
    return new BlockRangeSelection(doc, json.anchor, json.head);
  }

  /** The start positions of the selected blocks, in order. */
  blockStarts(): number[] {
    const out: number[] = [];
    const doc = this.$from.doc;
    doc.forEach((node, offset) => {
      if (offset >= this.from && offset + node.nodeSize <= this.to) out.push(offset);
    });
    return out;
  }
}

Selection.jsonID('blockRange', BlockRangeSelection);

/** The start of the top-level block holding a position, or null at the very end. */
export function topBlockStart(doc: PmNode, pos: number): number | null {
  if (doc.childCount === 0) return null;
  const clamped = Math.max(0, Math.min(pos, doc.content.size));
  const $pos = doc.resolve(clamped);
  if ($pos.depth >= 1) return $pos.before(1);
  if ($pos.nodeAfter) return clamped;
  if ($pos.nodeBefore) return clamped - $pos.nodeBefore.nodeSize;
  return null;
}

function neighbour(doc: PmNode, blockStart: number, direction: -1 | 1): number | null {
  const $pos = doc.resolve(blockStart);
  const index = $pos.index(0);
  const next = index + direction;
  if (next < 0 || next >= doc.childCount) return null;
  if (direction < 0) return blockStart - doc.child(next).nodeSize;
  return blockStart + doc.child(index).nodeSize;
}

/** Shift-ArrowUp/Down: make any selection a block range, or extend a block range by one block. */
export function extendBlockRange(direction: -1 | 1): Command {
  return (state, dispatch) => {
    const sel = state.selection;
    const doc = state.doc;
    let next: BlockRangeSelection;
    if (sel instanceof BlockRangeSelection) {
      const head = neighbour(doc, sel.headBlock, direction);
      if (head === null) return true;
      next = new BlockRangeSelection(doc, sel.anchorBlock, head);
    } else {
      const a = topBlockStart(doc, sel.from);
      const b = topBlockStart(doc, Math.max(sel.from, sel.to - (sel.empty ? 0 : 1)));
      if (a === null || b === null) return false;
      next = direction < 0 ? new BlockRangeSelection(doc, b, a) : new BlockRangeSelection(doc, a, b);
    }
    dispatch?.(state.tr.setSelection(next).scrollIntoView());
    return true;
  };
}

/** Deletes a selected block range. */
export const deleteBlockRange: Command = (state, dispatch) => {
  const sel = state.selection;
  if (!(sel instanceof BlockRangeSelection)) return false;
  if (dispatch) {
    const tr = state.tr.delete(sel.from, sel.to);
    tr.setSelection(TextSelection.near(tr.doc.resolve(Math.min(sel.from, tr.doc.content.size))));
    dispatch(tr.scrollIntoView());
  }
  return true;
};

export const blockRangeKey = new PluginKey('blockRange');

function decorate(state: EditorState): DecorationSet | null {
  const sel = state.selection;
  if (!(sel instanceof BlockRangeSelection)) return null;
  const decos = sel.blockStarts().map((pos) => Decoration.node(pos, pos + state.doc.nodeAt(pos)!.nodeSize, { class: 'block-range-selected' }));
  return DecorationSet.create(state.doc, decos);
}

const isMac = typeof navigator !== 'undefined' && /Mac|iPhone|iPad/.test(navigator.platform || navigator.userAgent);

/** Whole-block selections: Mod-click starts one, Shift-ArrowUp/Down build it, Delete removes it. */
export function blockRangePlugin(): Plugin {
  return new Plugin({
    key: blockRangeKey,
    props: {
      decorations: decorate,
      handleKeyDown: (view, event) => {
        const sel = view.state.selection;
        if (event.shiftKey && !event.altKey && !event.ctrlKey && !event.metaKey) {
          if (event.key === 'ArrowUp') return extendBlockRange(-1)(view.state, view.dispatch);
          if (event.key === 'ArrowDown') return extendBlockRange(1)(view.state, view.dispatch);
        }
        if (sel instanceof BlockRangeSelection && (event.key === 'Backspace' || event.key === 'Delete')) {
          return deleteBlockRange(view.state, view.dispatch);
        }
        return false;
      },
      handleClick: (view, pos, event) => {
        const mod = isMac ? event.metaKey : event.ctrlKey;
        if (!mod || !view.editable) return false;
        if ((event.target as HTMLElement | null)?.closest?.('a')) return false;
        const start = topBlockStart(view.state.doc, pos);
        if (start === null) return false;
        const sel = view.state.selection;
        const anchor = sel instanceof BlockRangeSelection ? sel.anchorBlock : start;
        view.dispatch(view.state.tr.setSelection(new BlockRangeSelection(view.state.doc, anchor, start)));
        return true;
      },
    },
  });
}

import { TextSelection, type Command } from 'prosemirror-state';

// Keys inside toggles: leaving the content, Enter and Backspace in the summary.

type LeaveKey = 'Enter' | 'Backspace' | 'Shift-Tab';

/**
 * With an empty cursor in a paragraph directly inside a toggle's content,
 * moves that paragraph to just after the toggle when the key's condition holds.
 */
export function leaveToggle(key: LeaveKey): Command {
  return (state, dispatch) => {
    const sel = state.selection;
    if (!sel.empty) return false;
    const $from = sel.$from;
    const paragraph = $from.parent;
    if (paragraph.type.name !== 'paragraph' || $from.depth < 3) return false;
    const content = $from.node($from.depth - 1);
    if (content.type.name !== 'detailsContent') return false;
    const isLast = $from.index($from.depth - 1) === content.childCount - 1;
    const empty = paragraph.content.size === 0;
    if (key === 'Enter' && !(empty && isLast)) return false;
    if (key === 'Backspace' && !($from.parentOffset === 0 && empty && isLast)) return false;
    if (key === 'Shift-Tab' && !isLast) return false;
    if (!dispatch) return true;
    const toggleDepth = $from.depth - 2;
    const toggleEnd = $from.after(toggleDepth);
    const paraStart = $from.before();
    const tr = state.tr.insert(toggleEnd, paragraph.copy(paragraph.content));
    if (content.childCount === 1) tr.replaceWith(paraStart, paraStart + paragraph.nodeSize, state.schema.nodes.paragraph.create());
    else tr.delete(paraStart, paraStart + paragraph.nodeSize);
    const copyStart = tr.mapping.map(toggleEnd, -1);
    tr.setSelection(TextSelection.create(tr.doc, copyStart + 1 + $from.parentOffset));
    dispatch(tr.scrollIntoView());
    return true;
  };
}

/** Enter in a toggle's summary: a new line at the top of the content when open, after the toggle when closed. */
export const summaryEnter: Command = (state, dispatch) => {
  const { $from, empty } = state.selection;
  if (!empty || $from.parent.type.name !== 'detailsSummary') return false;
  if (!dispatch) return true;
  const details = $from.node($from.depth - 1);
  const detailsPos = $from.before($from.depth - 1);
  const paragraph = state.schema.nodes.paragraph.create();
  const tr = state.tr;
  if (details.attrs.open) {
    const contentStart = detailsPos + 1 + details.child(0).nodeSize + 1;
    const content = details.child(1);
    // A fresh toggle already holds one empty line: go there rather than add a second.
    const onlyEmpty = content.childCount === 1 && content.firstChild!.type.name === 'paragraph' && content.firstChild!.content.size === 0;
    if (!onlyEmpty) tr.insert(contentStart, paragraph);
    tr.setSelection(TextSelection.create(tr.doc, contentStart + 1));
  } else {
    const after = detailsPos + details.nodeSize;
    tr.insert(after, paragraph);
    tr.setSelection(TextSelection.create(tr.doc, after + 1));
  }
  dispatch(tr.scrollIntoView());
  return true;
};

/** Backspace at the start of a summary: the toggle becomes a paragraph followed by its content. */
export const summaryBackspace: Command = (state, dispatch) => {
  const { $from, empty } = state.selection;
  if (!empty || $from.parent.type.name !== 'detailsSummary' || $from.parentOffset !== 0) return false;
  if (!dispatch) return true;
  const details = $from.node($from.depth - 1);
  const pos = $from.before($from.depth - 1);
  const blocks = [state.schema.nodes.paragraph.create(null, details.child(0).content)];
  details.child(1).forEach((b) => blocks.push(b));
  const tr = state.tr.replaceWith(pos, pos + details.nodeSize, blocks);
  tr.setSelection(TextSelection.create(tr.doc, pos + 1));
  dispatch(tr.scrollIntoView());
  return true;
};

/** Flips `checked` of the nearest to-do item or `open` of the nearest toggle. */
export const flipNearest: Command = (state, dispatch) => {
  const $from = state.selection.$from;
  for (let d = $from.depth; d > 0; d--) {
    const node = $from.node(d);
    if (node.type.name === 'taskItem' || node.type.name === 'details') {
      const key = node.type.name === 'taskItem' ? 'checked' : 'open';
      dispatch?.(state.tr.setNodeAttribute($from.before(d), key, !node.attrs[key]));
      return true;
    }
  }
  return false;
};

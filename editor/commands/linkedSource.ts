import type { Command } from 'prosemirror-state';

/** What a linked view says when its block is gone before the choice could be stored. */
export const LINKED_SOURCE_FAILED = "Couldn't save the linked view's source";

/**
 * Stores a linked view's chosen database in its block, found by the view set
 * (each linked view has one of its own) wherever it sits. An edit like any
 * other, so it is undone with the page's other edits; fails when no block has
 * that view set.
 */
export function setLinkedSource(viewSet: string, databaseId: string): Command {
  return (state, dispatch) => {
    let at = -1;
    state.doc.descendants((node, pos) => {
      if (at >= 0) return false;
      if (node.type.name === 'database' && node.attrs.viewSet === viewSet) at = pos;
      return at < 0;
    });
    if (at < 0) return false;
    if (dispatch) {
      const node = state.doc.nodeAt(at)!;
      dispatch(state.tr.setNodeMarkup(at, undefined, { ...node.attrs, databaseId }));
    }
    return true;
  };
}

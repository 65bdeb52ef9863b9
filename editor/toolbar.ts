import { NodeSelection, TextSelection, type EditorState } from 'prosemirror-state';
import { isInTable } from 'prosemirror-tables';

// When the editor's toolbars show, decided from the state alone.

/** Whether the format toolbar belongs over the current selection (focus is checked by the view). */
export function formatToolbarApplies(state: EditorState, editable: boolean): boolean {
  const sel = state.selection;
  if (!editable || sel.empty || sel instanceof NodeSelection || !(sel instanceof TextSelection)) return false;
  if (sel.$from.parent.type.spec.code || sel.$to.parent.type.spec.code) return false;
  return state.doc.textBetween(sel.from, sel.to, ' ', ' ').trim() !== '';
}

/** Whether the table toolbar belongs: an empty cursor inside a table of an editable editor. */
export function tableToolbarApplies(state: EditorState, editable: boolean): boolean {
  return editable && state.selection.empty && isInTable(state);
}

/** The position of the table around the cursor, or null. */
export function tableAround(state: EditorState): number | null {
  const $from = state.selection.$from;
  for (let d = $from.depth; d > 0; d--) if ($from.node(d).type.name === 'table') return $from.before(d);
  return null;
}

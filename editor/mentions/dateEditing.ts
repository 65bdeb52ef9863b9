import { NodeSelection, Plugin, PluginKey, type EditorState, type Transaction } from 'prosemirror-state';
import { dateFields, rewriteDateMention, type DateFields, type DateMentionAttrs } from './dateMention';

/** The date mention whose editor is open, by position, or null. */
export interface DateEditingState {
  pos: number | null;
}

export const dateEditingKey = new PluginKey<DateEditingState>('dateEditing');

const CLOSED: DateEditingState = Object.freeze({ pos: null });

function isDateMention(state: EditorState, pos: number): boolean {
  if (pos < 0 || pos >= state.doc.content.size) return false;
  const node = state.doc.nodeAt(pos);
  return node?.type.name === 'mention' && node.attrs.kind === 'date';
}

/** A transaction step that opens the date editor on the mention at `pos` (or closes it with null). */
export function editDateAt(tr: Transaction, pos: number | null): Transaction {
  return tr.setMeta(dateEditingKey, { pos });
}

/** Follows the open date editor's mention through edits; closes when it goes. */
export function dateEditingPlugin(): Plugin<DateEditingState> {
  return new Plugin<DateEditingState>({
    key: dateEditingKey,
    state: {
      init: () => CLOSED,
      apply: (tr, prev, _old, state) => {
        const meta = tr.getMeta(dateEditingKey) as DateEditingState | undefined;
        if (meta) return meta.pos !== null && isDateMention(state, meta.pos) ? { pos: meta.pos } : CLOSED;
        if (prev.pos === null) return prev;
        const mapped = tr.mapping.mapResult(prev.pos, 1);
        if (mapped.deleted || !isDateMention(state, mapped.pos)) return CLOSED;
        // Moving the cursor away from the mention is leaving its editor.
        if (tr.selectionSet && !(state.selection instanceof NodeSelection && state.selection.from === mapped.pos)) return CLOSED;
        return mapped.pos === prev.pos ? prev : { pos: mapped.pos };
      },
    },
    props: {
      handleKeyDown: (view, event) => {
        if (event.key !== 'Escape' || dateEditingPos(view.state) === null) return false;
        view.dispatch(editDateAt(view.state.tr, null));
        return true;
      },
    },
  });
}

/**
 * The edit of the date mention at `pos` after one of its editor's fields changed,
 * or null when nothing changes. Attribute steps keep the mention's position, so the editor stays on it.
 */
export function rewriteDateAt(state: EditorState, pos: number, change: Partial<DateFields>, now: number): Transaction | null {
  if (!isDateMention(state, pos)) return null;
  const node = state.doc.nodeAt(pos)!;
  const attrs = node.attrs as DateMentionAttrs;
  const next = rewriteDateMention(attrs, { ...dateFields(attrs, now), ...change }, now);
  if (!next) return null;
  const tr = state.tr;
  for (const [key, value] of Object.entries(next)) if (node.attrs[key] !== value) tr.setNodeAttribute(pos, key, value);
  return tr.docChanged ? tr : null;
}

/** The position of the date mention being edited, or null. */
export function dateEditingPos(state: EditorState): number | null {
  return dateEditingKey.getState(state)?.pos ?? null;
}

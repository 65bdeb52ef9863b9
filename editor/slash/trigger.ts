import { NodeSelection, Plugin, PluginKey, type EditorState, type Transaction } from 'prosemirror-state';
import { ReplaceStep } from 'prosemirror-transform';
import type { EditorContext } from '../context';

/** Where the slash menu stands: the typed "/" and the query after it. */
export interface SlashState {
  /** Position of the "/" while the trigger lives, else null. */
  anchor: number | null;
  active: boolean;
  from: number;
  to: number;
  query: string;
}

export const slashKey = new PluginKey<SlashState>('slash');

const CLOSED: SlashState = Object.freeze({ anchor: null, active: false, from: 0, to: 0, query: '' });

function typedSlash(tr: Transaction): boolean {
  return tr.steps.some((step) => step instanceof ReplaceStep && step.slice.content.textBetween(0, step.slice.content.size) === '/');
}

// A "/" opens the menu at the start of a text block or after a space, never in code.
function validStart(state: EditorState, slashPos: number): boolean {
  const $pos = state.doc.resolve(slashPos);
  if (!$pos.parent.isTextblock || $pos.parent.type.spec.code) return false;
  if (state.doc.textBetween(slashPos, slashPos + 1, '\n', '\ufffc') !== '/') return false;
  if ($pos.parentOffset === 0) return true;
  const before = state.doc.textBetween(slashPos - 1, slashPos, '\n', '\ufffc');
  return before === ' ' || before === '\u00a0';
}

/** The slash state after a transaction. */
export function nextSlashState(tr: Transaction, prev: SlashState, state: EditorState): SlashState {
  if (tr.getMeta(slashKey) === 'close') return CLOSED;
  let anchor: number | null = null;
  if (prev.anchor !== null) {
    const mapped = tr.mapping.mapResult(prev.anchor, 1);
    anchor = mapped.deleted ? null : mapped.pos;
  }
  const sel = state.selection;
  if (tr.docChanged && typedSlash(tr) && sel.empty && sel.from > 0 && validStart(state, sel.from - 1)) anchor = sel.from - 1;
  if (anchor === null) return CLOSED;
  if (sel instanceof NodeSelection) return { ...CLOSED, anchor };
  if (!sel.empty || anchor >= state.doc.content.size || !validStart(state, anchor)) return CLOSED;
  const $anchor = state.doc.resolve(anchor);
  const head = sel.from;
  if (head <= anchor || head > $anchor.end() || !sel.$from.sameParent($anchor)) return CLOSED;
  const query = state.doc.textBetween(anchor + 1, head, '\n', '\ufffc');
  // A space followed by another "/" ends the query.
  if (query.includes(' /') || query.includes('\ufffc')) return CLOSED;
  return { anchor, active: true, from: anchor, to: head, query };
}

/** Tracks the slash trigger and offers menu keys to the open menu first. */
export function slashPlugin(ctx: () => EditorContext): Plugin<SlashState> {
  return new Plugin<SlashState>({
    key: slashKey,
    state: {
      init: () => CLOSED,
      apply: (tr, prev, _old, state) => nextSlashState(tr, prev, state),
    },
    props: {
      handleKeyDown: (view, event) => {
        const s = slashKey.getState(view.state);
        if (!s?.active) return false;
        const menuKeys = ctx().menuKeys;
        return menuKeys ? menuKeys(event) : false;
      },
    },
  });
}

/** The slash state of an editor state. */
export function slashState(state: EditorState): SlashState {
  return slashKey.getState(state) ?? CLOSED;
}

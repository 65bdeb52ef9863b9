import { NodeSelection, Plugin, PluginKey, type EditorState, type Transaction } from 'prosemirror-state';
import { ReplaceStep } from 'prosemirror-transform';
import type { EditorContext } from '../context';
import { slashState } from '../slash/trigger';

/** "all" for "@" (dates, people, pages), "pages" for "[[". */
export type MentionMode = 'all' | 'pages';

/** Where the mention menu stands: the typed trigger and the query after it. */
export interface MentionState {
  /** Position of the trigger's first character while it lives, else null. */
  anchor: number | null;
  mode: MentionMode;
  active: boolean;
  from: number;
  to: number;
  query: string;
}

export const mentionKey = new PluginKey<MentionState>('mention');

const CLOSED: MentionState = Object.freeze({ anchor: null, mode: 'all', active: false, from: 0, to: 0, query: '' });

const TRIGGERS: Record<MentionMode, string> = { all: '@', pages: '[[' };

const textAt = (state: EditorState, from: number, to: number) => state.doc.textBetween(from, to, '\n', '\ufffc');

/** The trigger that starts at `pos`, when it stands where a trigger may open. */
function triggerAt(state: EditorState, pos: number): MentionMode | null {
  if (pos < 0 || pos >= state.doc.content.size) return null;
  const $pos = state.doc.resolve(pos);
  if (!$pos.parent.isTextblock || $pos.parent.type.spec.code) return null;
  const end = $pos.end();
  const mode: MentionMode | null =
    textAt(state, pos, Math.min(pos + 2, end)) === '[[' ? 'pages' : textAt(state, pos, Math.min(pos + 1, end)) === '@' ? 'all' : null;
  if (!mode) return null;
  if ($pos.parentOffset === 0) return mode;
  const before = textAt(state, pos - 1, pos);
  return before === ' ' || before === '\u00a0' ? mode : null;
}

/** Where a trigger was typed in this transaction: an inserted "@…", or a "[" that completes "[[". */
function typedTrigger(tr: Transaction): number | null {
  let found: number | null = null;
  tr.steps.forEach((step, i) => {
    if (!(step instanceof ReplaceStep)) return;
    const text = step.slice.content.textBetween(0, step.slice.content.size, '\n', '\ufffc');
    if (!text) return;
    const start = tr.mapping.slice(i + 1).map(step.from, -1);
    const $doc = tr.doc;
    if (text.startsWith('@')) found = start;
    else if (text.startsWith('[') && start > 0 && $doc.textBetween(start - 1, start, '\n', '\ufffc') === '[') found = start - 1;
    else if (text.startsWith('[[')) found = start;
  });
  return found;
}

/** The mention state after a transaction. */
export function nextMentionState(tr: Transaction, prev: MentionState, state: EditorState): MentionState {
  if (tr.getMeta(mentionKey) === 'close') return CLOSED;
  let anchor: number | null = null;
  if (prev.anchor !== null) {
    const mapped = tr.mapping.mapResult(prev.anchor, 1);
    anchor = mapped.deleted ? null : mapped.pos;
  }
  const sel = state.selection;
  if (tr.docChanged && sel.empty) {
    const typed = typedTrigger(tr);
    if (typed !== null && typed < sel.from && triggerAt(state, typed)) anchor = typed;
  }
  if (anchor === null) return CLOSED;
  const mode = triggerAt(state, anchor);
  if (!mode) return CLOSED;
  // Escape selects the block: the menu closes but comes back when the cursor returns.
  if (sel instanceof NodeSelection) return { ...CLOSED, anchor, mode };
  if (!sel.empty) return CLOSED;
  const $anchor = state.doc.resolve(anchor);
  const start = anchor + TRIGGERS[mode].length;
  const head = sel.from;
  if (head < start || head > $anchor.end() || !sel.$from.sameParent($anchor)) return CLOSED;
  const query = textAt(state, start, head);
  // A space followed by the trigger again ends the query; so does an inline node.
  if (query.includes(` ${TRIGGERS[mode]}`) || query.includes('\ufffc')) return CLOSED;
  return { anchor, mode, active: true, from: anchor, to: head, query };
}

/** Tracks the "@" and "[[" triggers and offers menu keys to the open menu first. */
export function mentionPlugin(ctx: () => EditorContext): Plugin<MentionState> {
  return new Plugin<MentionState>({
    key: mentionKey,
    state: {
      init: () => CLOSED,
      apply: (tr, prev, _old, state) => nextMentionState(tr, prev, state),
    },
    props: {
      handleKeyDown: (view, event) => {
        const s = mentionKey.getState(view.state);
        // The slash menu has the keys while it is open.
        if (!s?.active || slashState(view.state).active) return false;
        const menuKeys = ctx().menuKeys;
        return menuKeys ? menuKeys(event) : false;
      },
    },
  });
}

/** The mention state of an editor state. */
export function mentionState(state: EditorState): MentionState {
  return mentionKey.getState(state) ?? CLOSED;
}

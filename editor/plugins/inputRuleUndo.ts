import { Plugin, PluginKey, type Command, type EditorState, type Transaction } from 'prosemirror-state';

interface RuleApplied {
  transform: Transaction;
  from: number;
  to: number;
  text: string;
}

interface RuleRecord {
  rule: RuleApplied;
  /** The editor's own fix-ups appended right after the rule, in order. */
  after: Transaction[];
}

export const inputRuleUndoKey = new PluginKey<RuleRecord | null>('inputRuleUndo');

function ruleApplied(tr: Transaction, state: EditorState): RuleApplied | null {
  for (const plugin of state.plugins) {
    if (!(plugin.spec as { isInputRules?: boolean }).isInputRules) continue;
    const meta = tr.getMeta(plugin) as RuleApplied | undefined;
    if (meta) return meta;
  }
  return null;
}

/**
 * Remembers the last Markdown shortcut together with the fix-ups appended to
 * it (ids, trailing paragraph), which otherwise clear the input rules' own
 * record before Backspace can take the shortcut back.
 */
export function inputRuleUndoPlugin(): Plugin<RuleRecord | null> {
  return new Plugin<RuleRecord | null>({
    key: inputRuleUndoKey,
    state: {
      init: () => null,
      apply(tr, prev, _old, state) {
        const rule = ruleApplied(tr, state);
        if (rule) return { rule, after: [] };
        if (!prev) return null;
        const root = tr.getMeta('appendedTransaction') as Transaction | undefined;
        if (root === prev.rule.transform) {
          return tr.docChanged ? { rule: prev.rule, after: [...prev.after, tr] } : prev;
        }
        return tr.selectionSet || tr.docChanged ? null : prev;
      },
    },
  });
}

/** Takes back the shortcut that just fired, leaving what was typed as text. */
export const undoMarkdownShortcut: Command = (state, dispatch) => {
  const record = inputRuleUndoKey.getState(state);
  if (!record) return false;
  if (dispatch) {
    const tr = state.tr;
    const undo = [...record.after].reverse().concat(record.rule.transform);
    for (const done of undo) {
      for (let i = done.steps.length - 1; i >= 0; i--) tr.step(done.steps[i].invert(done.docs[i]));
    }
    const { from, to, text } = record.rule;
    if (text) tr.replaceWith(from, to, state.schema.text(text, tr.doc.resolve(from).marks()));
    else tr.delete(from, to);
    dispatch(tr.scrollIntoView());
  }
  return true;
};

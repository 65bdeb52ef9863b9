import type { Transaction } from 'prosemirror-state';
import { ySyncPluginKey } from 'y-prosemirror';

/**
 * Marks a transaction appended after `trs` the way its cause was marked.
 * After the user's own edit it joins that undo step; after a change that came
 * from the document (a remote edit, an undo) or outside the history it stays
 * outside, so it never clears the redo stack.
 */
export function followHistory(trs: readonly Transaction[], tr: Transaction): Transaction {
  const quiet = trs.some((t) => {
    if (t.getMeta('addToHistory') === false) return true;
    const sync = t.getMeta(ySyncPluginKey) as { isChangeOrigin?: boolean } | undefined;
    return !!sync?.isChangeOrigin;
  });
  return quiet ? tr.setMeta('addToHistory', false) : tr;
}

// A helper about Yjs on purpose: it follows a document's transactions through their public events.
import type * as Y from 'yjs';

/** Whether a document has a transaction under way, read without touching Yjs's private fields. */
export interface OpenTransactions {
  /** True from a transaction's start until its owner calls `end` for it. */
  open(): boolean;
  /** Marks a transaction over; the owner calls it first thing in its `afterTransaction` handler. */
  end(transaction: Y.Transaction): void;
  /** Stops following the document. */
  dispose(): void;
}

/**
 * Follows the transactions of `doc`: each one is open from `beforeTransaction`
 * (so a transaction begun by an observer counts too) until the owner's
 * `afterTransaction` handler ends it, which is after all of its observers ran.
 * The owner ends it in its own handler rather than in one more, so the
 * document's handlers run in the order they always did.
 */
export function openTransactions(doc: Y.Doc): OpenTransactions {
  const running = new Set<Y.Transaction>();
  const begin = (transaction: Y.Transaction) => void running.add(transaction);
  doc.on('beforeTransaction', begin);
  return {
    open: () => running.size > 0,
    end: (transaction) => void running.delete(transaction),
    dispose: () => {
      doc.off('beforeTransaction', begin);
      running.clear();
    },
  };
}

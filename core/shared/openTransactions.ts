// A helper about Yjs on purpose: it follows a document's transactions through their public events.
import type * as Y from 'yjs';

/** Whether a document has a transaction under way, read without touching Yjs's private fields. */
export interface OpenTransactions {
  /** True from a transaction's start until its observers and `afterTransaction` handlers have run. */
  open(): boolean;
  /** Stops following the document. */
  dispose(): void;
}

/**
 * Follows the transactions of `doc`: each one is open from `beforeTransaction`
 * until `afterTransaction`. Handlers of `afterTransaction` registered before this
 * call see their own transaction as still open; those registered after see it closed.
 * Transactions begun before the call are not seen.
 */
export function openTransactions(doc: Y.Doc): OpenTransactions {
  const running = new Set<Y.Transaction>();
  const begin = (tr: Y.Transaction) => void running.add(tr);
  const end = (tr: Y.Transaction) => void running.delete(tr);
  doc.on('beforeTransaction', begin);
  doc.on('afterTransaction', end);
  return {
    open: () => running.size > 0,
    dispose: () => {
      doc.off('beforeTransaction', begin);
      doc.off('afterTransaction', end);
      running.clear();
    },
  };
}

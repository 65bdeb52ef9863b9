import { toast } from '../../../../core/shared/toast';

const UNDO_MS = 6000;

export function deletedMessage(n: number): string {
  return n === 1 ? 'Page deleted' : `${n} pages deleted`;
}

/** Deletes rows and offers "Undo" for 6 s. */
export function deleteRowsWithUndo(store: { deleteRows(ids: readonly string[]): () => void }, ids: readonly string[]): void {
  if (ids.length === 0) return;
  try {
    const undo = store.deleteRows(ids);
    toast(deletedMessage(ids.length), { duration: UNDO_MS, action: { label: 'Undo', run: undo } });
  } catch (e) {
    toast(e instanceof Error ? e.message : String(e));
  }
}

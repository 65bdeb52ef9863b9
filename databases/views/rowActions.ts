// The row actions every layout shares, and the toasts that report them.
import { pageLink } from '../../core/prefs/routes';
import type { ToastOptions } from '../../core/shared/toast';
import type { DatabaseStore } from '../model/store';
import type { KitMenuEntry } from './kit';
import { deletedRowsText } from './shellText';

export type ToastFn = (message: string, options?: ToastOptions) => unknown;

export const UNDO_TOAST_MS = 6000;

/** Trashes rows and offers Undo, which restores exactly what was trashed. */
export function deleteRowsWithUndo(store: Pick<DatabaseStore, 'deleteRows'>, ids: readonly string[], toast: ToastFn): void {
  if (ids.length === 0) return;
  const undo = store.deleteRows(ids);
  toast(deletedRowsText(ids.length), { duration: UNDO_TOAST_MS, action: { label: 'Undo', run: undo } });
}

/** Copies a text to the clipboard and says how it went. */
export async function copyToClipboard(
  text: string,
  toast: ToastFn,
  clipboard: Pick<Clipboard, 'writeText'> | undefined = globalThis.navigator?.clipboard,
): Promise<boolean> {
  try {
    if (!clipboard) throw new Error('no clipboard');
    await clipboard.writeText(text);
    toast('Link copied');
    return true;
  } catch {
    toast("Couldn't access the clipboard");
    return false;
  }
}

export interface RowActionDeps {
  readonly store: Pick<DatabaseStore, 'deleteRows' | 'duplicateRow'>;
  readonly toast: ToastFn;
  openRow(rowId: string): void;
  /** The link of a page; the application's address with its route unless told. */
  link?(pageId: string): string;
  clipboard?: Pick<Clipboard, 'writeText'>;
}

/** The "Page actions" menu of a row. */
export function rowActionEntries(rowId: string, deps: RowActionDeps, editable: boolean): KitMenuEntry[] {
  const link = deps.link ?? ((id: string) => pageLink(id));
  return [
    { id: 'open', label: 'Open', run: () => deps.openRow(rowId) },
    {
      id: 'duplicate',
      label: 'Duplicate',
      disabled: !editable,
      run: () => {
        try {
          deps.store.duplicateRow(rowId);
        } catch (error) {
          deps.toast(error instanceof Error ? error.message : String(error));
        }
      },
    },
    { id: 'copy-link', label: 'Copy link', run: () => void copyToClipboard(link(rowId), deps.toast, deps.clipboard ?? globalThis.navigator?.clipboard) },
    { kind: 'separator', id: 'sep' },
    { id: 'delete', label: 'Delete', danger: true, disabled: !editable, run: () => deleteRowsWithUndo(deps.store, [rowId], deps.toast) },
  ];
}

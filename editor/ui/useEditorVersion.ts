import { useSyncExternalStore } from 'react';
import type { BlockEditor } from '../editor';

/** Re-renders the caller whenever the editor's state changes; returns the version. */
export function useEditorVersion(editor: BlockEditor): number {
  return useSyncExternalStore(
    (listener) => editor.subscribe(listener),
    () => editor.getVersion(),
  );
}

import { useEffect, useRef, useState } from 'react';
import type { BlockEditor } from '../editor';

/**
 * The highlighted row of a suggestion menu that follows typing: it returns to
 * the first row whenever the query changes, arrows move it with wrap-around,
 * Enter or Tab chooses it, and it stays scrolled into view.
 */
export function useMenuHighlight<T>(editor: BlockEditor, open: boolean, query: string, items: readonly T[], choose: (item: T | undefined) => void) {
  const [highlight, setHighlight] = useState({ query: '', index: 0 });
  const index = highlight.query === query ? Math.min(highlight.index, Math.max(0, items.length - 1)) : 0;
  const listRef = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!open) return;
    const handler = (event: KeyboardEvent): boolean => {
      if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
        if (items.length === 0) return true;
        const step = event.key === 'ArrowDown' ? 1 : -1;
        setHighlight({ query, index: (index + step + items.length) % items.length });
        return true;
      }
      if ((event.key === 'Enter' || event.key === 'Tab') && !event.shiftKey && !event.ctrlKey && !event.metaKey && !event.altKey) {
        if (items.length === 0) return event.key === 'Tab';
        choose(items[index]);
        return true;
      }
      return false;
    };
    editor.menuKeys = handler;
    return () => {
      if (editor.menuKeys === handler) editor.menuKeys = null;
    };
  });

  useEffect(() => {
    listRef.current?.querySelector('[aria-selected="true"]')?.scrollIntoView?.({ block: 'nearest' });
  }, [index, open]);

  return { index, listRef, hover: (i: number) => setHighlight({ query, index: i }) };
}

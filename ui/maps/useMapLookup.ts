import { useEffect, useState } from 'react';
import type * as Y from 'yjs';
import type { AppCore } from '../../app/appCore';

/**
 * Reads something from a map page's document, again whenever `stamp` (the
 * map's edited time) moves; null until read, or when there is no map.
 */
export function useMapLookup<T>(app: AppCore, mapId: string | null, stamp: number, read: (doc: Y.Doc) => T): T | null {
  const [value, setValue] = useState<{ key: string; value: T } | null>(null);
  const key = `${mapId}:${stamp}`;
  useEffect(() => {
    if (!mapId) return;
    let live = true;
    app.registry.with(`page:${mapId}`, read).then(
      (v) => {
        if (live) setValue({ key, value: v });
      },
      (error: unknown) => console.warn('[maps] reading a map for its notes pages failed:', error),
    );
    return () => {
      live = false;
    };
  }, [app, mapId, key]); // eslint-disable-line react-hooks/exhaustive-deps
  return value && mapId ? value.value : null;
}

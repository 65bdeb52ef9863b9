/** The emoji picked most recently on this device, newest first. */
export const RECENT_KEY = 'emoji-recent';
/** How many recent emoji are kept. */
export const RECENT_MAX = 24;

interface KeyValueStorage {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
}

function storage(): KeyValueStorage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

/** The stored list; anything unreadable counts as empty. */
export function readRecent(store: KeyValueStorage | null = storage()): string[] {
  try {
    const value: unknown = JSON.parse(store?.getItem(RECENT_KEY) ?? '[]');
    if (!Array.isArray(value)) return [];
    const out: string[] = [];
    for (const item of value) {
      if (typeof item === 'string' && item !== '' && item.length <= 32 && !out.includes(item)) out.push(item);
      if (out.length === RECENT_MAX) break;
    }
    return out;
  } catch {
    return [];
  }
}

/** Puts an emoji first, keeping at most 24; returns the new list. */
export function pushRecent(emoji: string, store: KeyValueStorage | null = storage()): string[] {
  const next = [emoji, ...readRecent(store).filter((e) => e !== emoji)].slice(0, RECENT_MAX);
  try {
    store?.setItem(RECENT_KEY, JSON.stringify(next));
  } catch {
    // Full or blocked storage: the pick still counts for the icon.
  }
  return next;
}

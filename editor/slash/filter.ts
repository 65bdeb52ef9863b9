import Fuse from 'fuse.js';
import type { EditorHost } from '../host';
import { SLASH_ITEMS, type SlashGroup, type SlashItem } from './catalogue';

const fuseCache = new WeakMap<readonly SlashItem[], Fuse<SlashItem>>();

function fuseFor(items: readonly SlashItem[]): Fuse<SlashItem> {
  let fuse = fuseCache.get(items);
  if (!fuse) {
    fuse = new Fuse([...items], {
      keys: [
        { name: 'label', weight: 3 },
        { name: 'keywords', weight: 2 },
        { name: 'description', weight: 0.5 },
      ],
      threshold: 0.35,
      ignoreLocation: true,
    });
    fuseCache.set(items, fuse);
  }
  return fuse;
}

function rankOf(item: SlashItem, q: string): number {
  const label = item.label.toLowerCase();
  if (label.startsWith(q)) return 0;
  if (label.split(/[\s-]+/).some((w) => w.startsWith(q))) return 1;
  if (item.keywords.some((k) => k.toLowerCase().startsWith(q))) return 2;
  return 3;
}

/**
 * The slash items for a query: prefix matches by rank (label, label word,
 * keyword) in catalogue order, then fuzzy hits; items the host cannot run
 * are left out.
 */
export function filterSlashItems(query: string, host: EditorHost | null, items: readonly SlashItem[] = SLASH_ITEMS): SlashItem[] {
  const q = query.trim().toLowerCase();
  let result: SlashItem[];
  if (q === '') {
    result = items.filter((i) => !i.id.startsWith('embed-'));
  } else {
    const ranked = items
      .map((item, index) => ({ item, index, rank: rankOf(item, q) }))
      .filter((r) => r.rank < 3)
      .sort((a, b) => a.rank - b.rank || a.index - b.index)
      .map((r) => r.item);
    const listed = new Set(ranked);
    for (const hit of fuseFor(items).search(q)) {
      if (!listed.has(hit.item)) {
        listed.add(hit.item);
        ranked.push(hit.item);
      }
    }
    result = ranked;
  }
  return result.filter((i) => !i.available || i.available(host));
}

/** The headings of the unfiltered menu, in order; database items appear only when filtering. */
export const MENU_GROUPS: readonly SlashGroup[] = Object.freeze(['Basic blocks', 'Media', 'Embeds', 'Advanced blocks', 'Inline']);

export interface SlashSection {
  heading: SlashGroup | null;
  items: SlashItem[];
}

/** How the menu shows a result: grouped under headings for the empty query, else one flat list. */
export function slashSections(query: string, items: readonly SlashItem[]): SlashSection[] {
  if (query.trim() !== '') return items.length ? [{ heading: null, items: [...items] }] : [];
  return MENU_GROUPS.map((heading) => ({ heading, items: items.filter((i) => i.group === heading) })).filter((s) => s.items.length > 0);
}

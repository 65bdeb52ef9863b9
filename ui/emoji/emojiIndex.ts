/** One emoji of the data set, as the picker uses it. */
export interface EmojiItem {
  readonly id: string;
  readonly name: string;
  readonly keywords: readonly string[];
  readonly native: string;
}

/** A category of the picker, in its display order. */
export interface EmojiCategory {
  readonly id: string;
  readonly label: string;
  readonly emojis: readonly EmojiItem[];
}

/** The data set's shape (the emoji-mart data file). */
export interface EmojiData {
  categories: { id: string; emojis: string[] }[];
  emojis: Record<string, { id: string; name: string; keywords?: string[]; skins: { native: string }[] }>;
}

/** The data set's category ids and the picker's headings, in order. */
export const CATEGORY_LABELS: Readonly<Record<string, string>> = {
  people: 'People',
  nature: 'Animals & nature',
  foods: 'Food & drink',
  activity: 'Activity',
  places: 'Travel & places',
  objects: 'Objects',
  symbols: 'Symbols',
  flags: 'Flags',
};

/** A filter shows at most this many emoji. */
export const MAX_RESULTS = 160;

/** The categories in picker order, each emoji with its native character. */
export function readCategories(data: EmojiData): EmojiCategory[] {
  const out: EmojiCategory[] = [];
  for (const id of Object.keys(CATEGORY_LABELS)) {
    const cat = data.categories.find((c) => c.id === id);
    if (!cat) continue;
    const emojis: EmojiItem[] = [];
    for (const key of cat.emojis) {
      const e = data.emojis[key];
      const native = e?.skins?.[0]?.native;
      if (!native) continue;
      emojis.push({ id: e.id, name: e.name, keywords: e.keywords ?? [], native });
    }
    out.push({ id, label: CATEGORY_LABELS[id], emojis });
  }
  return out;
}

/** Emoji whose id, name or a keyword contains every word of the filter, at most 160. */
export function filterEmoji(categories: readonly EmojiCategory[], filter: string): EmojiItem[] {
  const words = filter.toLowerCase().split(/\s+/).filter(Boolean);
  if (words.length === 0) return [];
  const out: EmojiItem[] = [];
  for (const cat of categories) {
    for (const e of cat.emojis) {
      const hay = [e.id.toLowerCase(), e.name.toLowerCase(), ...e.keywords.map((k) => k.toLowerCase())];
      if (words.every((w) => hay.some((h) => h.includes(w)))) {
        out.push(e);
        if (out.length === MAX_RESULTS) return out;
      }
    }
  }
  return out;
}

/** A row of the virtualised grid: a heading, a line of emoji, or the empty note. */
export type GridRow =
  | { readonly kind: 'heading'; readonly label: string }
  | { readonly kind: 'emoji'; readonly items: readonly { native: string; name: string }[] }
  | { readonly kind: 'empty'; readonly label: string };

function chunk(items: readonly { native: string; name: string }[], columns: number): GridRow[] {
  const rows: GridRow[] = [];
  for (let i = 0; i < items.length; i += columns) rows.push({ kind: 'emoji', items: items.slice(i, i + columns) });
  return rows;
}

/** The grid's rows: "Results" for a filter, else "Recent" and the categories. */
export function gridRows(categories: readonly EmojiCategory[], recent: readonly string[], filter: string, columns: number): GridRow[] {
  if (filter.trim() !== '') {
    const found = filterEmoji(categories, filter);
    return [{ kind: 'heading', label: 'Results' }, ...(found.length ? chunk(found, columns) : [{ kind: 'empty', label: 'No emoji found' } as const])];
  }
  const rows: GridRow[] = [];
  if (recent.length > 0) {
    const names = new Map<string, string>();
    for (const c of categories) for (const e of c.emojis) names.set(e.native, e.name);
    rows.push({ kind: 'heading', label: 'Recent' }, ...chunk(recent.map((native) => ({ native, name: names.get(native) ?? native })), columns));
  }
  for (const c of categories) rows.push({ kind: 'heading', label: c.label }, ...chunk(c.emojis, columns));
  return rows;
}

/** A random emoji of the data set. */
export function randomEmoji(categories: readonly EmojiCategory[], random: () => number = Math.random): string | null {
  const all = categories.flatMap((c) => c.emojis);
  if (all.length === 0) return null;
  return all[Math.min(all.length - 1, Math.floor(random() * all.length))].native;
}

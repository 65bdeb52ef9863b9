// Which sections a gallery draws: one per visible group, without an empty "No …" group.
import type { Row } from '../../../model/types';
import { NONE_KEY, type Group } from '../../../query/group';
import { visibleGroups } from '../shared/groups';

export interface GallerySection {
  /** The group, or null for an ungrouped gallery. */
  readonly group: Group | null;
  readonly rows: readonly Row[];
}

export function gallerySections(rows: readonly Row[], groups: readonly Group[] | null): GallerySection[] {
  if (!groups) return [{ group: null, rows }];
  return visibleGroups(groups)
    .filter((g) => g.key !== NONE_KEY || g.rows.length > 0)
    .map((g) => ({ group: g, rows: g.rows }));
}

/** Galleries with more cards than this are drawn a line of cards at a time, near the viewport. */
export const GALLERY_WINDOW_FROM = 50;

/** One windowed line: a section's head, or a line of up to `columns` cards (the last one may end with "New page"). */
export type GalleryLine =
  | { readonly kind: 'head'; readonly key: string; readonly group: Group }
  | { readonly kind: 'cards'; readonly key: string; readonly group: Group | null; readonly rows: readonly Row[]; readonly withNew: boolean };

/** How many cards of at least `min` pixels fit side by side in `width`, as a grid with `gap` between them fills it. */
export function galleryColumns(width: number, min: number, gap: number): number {
  return Math.max(1, Math.floor((width + gap) / (min + gap)));
}

/**
 * The sections cut into heads and lines of cards; `withNew` puts the "New page"
 * card after each section's last card. `eachRowOnce` says no row stands in two
 * sections, so no set of the rows seen is needed to keep keys apart.
 */
export function galleryLines(sections: readonly GallerySection[], columns: number, withNew: boolean, eachRowOnce = false): GalleryLine[] {
  const lines: GalleryLine[] = [];
  const per = Math.max(1, Math.floor(columns));
  // A line of cards is keyed by its first card's row id where it can be: keys are
  // looked up in maps once per line, and a joined string costs far more to hash.
  const firsts = eachRowOnce ? null : new Set<string>();
  for (const { group, rows } of sections) {
    const base = group?.key ?? '';
    if (group) lines.push({ kind: 'head', key: `${base}\u0000head`, group });
    const slots = rows.length + (withNew ? 1 : 0);
    for (let at = 0, n = 0; at < slots; at += per, n++) {
      const end = at + per;
      const first = rows[at]?.id;
      const key = first !== undefined && !firsts?.has(first) ? first : `${base}\u0000${n}`;
      if (first !== undefined) firsts?.add(first);
      lines.push({ kind: 'cards', key, group, rows: rows.slice(at, Math.min(end, rows.length)), withNew: withNew && end >= slots });
    }
  }
  return lines;
}

// What a card (board, gallery) or a list line shows besides its title, and its preview.
import type { Database, Property, Row, View } from '../../../model/types';
import { computedTypes } from '../../../model/types';
import { fileRecords, isImageFile, isNoValue } from '../../../values/stored';
import { visibleProperties } from './visible';

/** The visible properties with a stored value; computed types always show. */
export function cardFields(database: Database, view: Pick<View, 'visible'>, row: Row): Property[] {
  return visibleProperties(database, view).filter((p) => computedTypes.has(p.type) || !isNoValue(row.values[p.id], p));
}

export type Preview =
  | { readonly kind: 'none' }
  | { readonly kind: 'gradient'; readonly n: number }
  | { readonly kind: 'color'; readonly name: string }
  | { readonly kind: 'image'; readonly src: string };

const COVER_COLOURS = new Set(['red', 'orange', 'yellow', 'green', 'blue', 'purple', 'pink', 'gray']);
const GRADIENTS = 8;

/** A page cover as a preview: "gradient:{n}", "color:{name}", or an attachment; anything else none. */
export function coverPreview(cover: unknown): Preview {
  if (typeof cover !== 'string' || cover === '') return { kind: 'none' };
  const gradient = /^gradient:(\d+)$/.exec(cover);
  if (gradient) {
    const n = Number(gradient[1]);
    return { kind: 'gradient', n: n >= 1 && n <= GRADIENTS ? n : 1 };
  }
  if (cover.startsWith('color:')) {
    const name = cover.slice(6);
    return { kind: 'color', name: COVER_COLOURS.has(name) ? name : 'gray' };
  }
  // Cover images come only from the attachment store.
  return cover.startsWith('local:') ? { kind: 'image', src: cover } : { kind: 'none' };
}

/** The files property a "files" preview reads: the chosen one, else the first files property. */
function filesProperty(database: Database, view: Pick<View, 'cardFilesProperty'>): Property | null {
  const files = database.properties.filter((p) => p.type === 'files');
  return files.find((p) => p.id === view.cardFilesProperty) ?? files[0] ?? null;
}

/** The preview on top of a card. */
export function cardPreview(database: Database, view: Pick<View, 'cardPreview' | 'cardFilesProperty'>, row: Row): Preview {
  if (view.cardPreview === 'cover') return coverPreview(row.cover);
  if (view.cardPreview === 'files') {
    const p = filesProperty(database, view);
    const image = p ? fileRecords(row.values[p.id]).find(isImageFile) : undefined;
    return image ? { kind: 'image', src: image.src } : { kind: 'none' };
  }
  return { kind: 'none' };
}

/**
 * Whether cards without a preview keep an empty preview area: always on boards,
 * on galleries when some card has one. Previews are read lazily and only until
 * one is found, so a large gallery without previews costs nothing here.
 */
export function keepsPreviewArea(layout: 'board' | 'gallery', view: Pick<View, 'cardPreview'>, previews: Iterable<Preview>): boolean {
  if (view.cardPreview !== 'cover' && view.cardPreview !== 'files') return false;
  if (layout === 'board') return true;
  for (const p of previews) if (p.kind !== 'none') return true;
  return false;
}

/** The previews of rows, made one at a time as they are asked for. */
export function* rowPreviews(database: Database, view: Pick<View, 'cardPreview' | 'cardFilesProperty'>, rows: readonly Row[]): Generator<Preview> {
  for (const row of rows) yield cardPreview(database, view, row);
}

/** The class of a card's size; unknown sizes read as medium. */
export function cardSizeClass(size: unknown): string {
  return `db-card-${size === 'small' || size === 'large' ? size : 'medium'}`;
}

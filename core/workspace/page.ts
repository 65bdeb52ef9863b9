import * as Y from 'yjs';
import { FIRST_KEY, type OrderKey } from '../shared/orderKey';

export type PageFont = 'default' | 'serif' | 'mono';
export type PageKind = 'neuralMap';

/** The `templateOf` of pages that belong to a workspace template. */
export const WORKSPACE_TEMPLATES = '__workspace__';

/** An immutable snapshot of one page entry; absent keys read as their defaults. */
export interface Page {
  readonly id: string;
  readonly title: string;
  readonly icon: string | null;
  readonly cover: string | null;
  readonly coverPosition: number;
  readonly parentId: string | null;
  readonly order: OrderKey;
  readonly createdAt: number;
  readonly updatedAt: number;
  readonly favorite: boolean;
  readonly font: PageFont;
  readonly smallText: boolean;
  readonly fullWidth: boolean;
  readonly links: readonly string[];
  readonly databaseId: string | null;
  readonly rowOf: string | null;
  readonly templateOf: string | null;
  readonly props: Readonly<Record<string, unknown>>;
  readonly createdBy: string | null;
  readonly editedBy: string | null;
  readonly deletedAt: number | null;
  readonly locked: boolean;
  readonly kind: PageKind | null;
}

/** What `createPage` accepts; everything is optional. */
export interface PageOptions {
  id?: string;
  parentId?: string | null;
  title?: string;
  icon?: string | null;
  afterId?: string | null;
  beforeId?: string | null;
  rowOf?: string | null;
  templateOf?: string | null;
  databaseId?: string | null;
  kind?: PageKind | null;
  props?: Record<string, unknown>;
}

/** Fields that `updatePage` may write; tree position and properties have their own operations. */
export type PagePatch = Partial<Omit<Page, 'id' | 'parentId' | 'order' | 'props'>>;

/** The sibling list a page belongs to: "trash:", "rows:{db}", "templates:{db}" or its parent id. */
export type ListKey = string | null;

export const TRASH_LIST = 'trash:';

// One key string per database, so lists keyed by it hash each key once, not once per row.
const rowLists = new Map<string, string>();
const templateLists = new Map<string, string>();

function keyOf(keys: Map<string, string>, prefix: string, id: string): string {
  let key = keys.get(id);
  if (key === undefined) keys.set(id, (key = prefix + id));
  return key;
}

/** The sibling list of a page, decided by Trash, then rows, then templates, then the parent. */
export function listKey(page: Page): ListKey {
  if (page.deletedAt !== null) return TRASH_LIST;
  if (page.rowOf !== null) return keyOf(rowLists, 'rows:', page.rowOf);
  if (page.templateOf !== null) return keyOf(templateLists, 'templates:', page.templateOf);
  return page.parentId;
}

/** Live pages are neither in Trash nor templates; rows are live. */
export function isLive(page: Page): boolean {
  return page.deletedAt === null && page.templateOf === null;
}

const FONTS: readonly string[] = ['default', 'serif', 'mono'];

const str = (v: unknown, fallback: string): string => (typeof v === 'string' ? v : fallback);
const strOrNull = (v: unknown): string | null => (typeof v === 'string' ? v : null);
const idOrNull = (v: unknown): string | null => (typeof v === 'string' && v !== '' ? v : null);
const num = (v: unknown, fallback: number): number => (typeof v === 'number' && Number.isFinite(v) ? v : fallback);
const numOrNull = (v: unknown): number | null => (typeof v === 'number' && Number.isFinite(v) ? v : null);
const bool = (v: unknown): boolean => v === true;

function deepFreeze<T>(value: T): T {
  if (value !== null && typeof value === 'object' && !Object.isFrozen(value)) {
    Object.freeze(value);
    for (const inner of Object.values(value)) deepFreeze(inner);
  }
  return value;
}

// How each field reads its stored key; every field but "id" has a key of its own name.
const FIELDS: { readonly [K in Exclude<keyof Page, 'id'>]: (v: unknown) => Page[K] } = {
  title: (v) => str(v, ''),
  icon: strOrNull,
  cover: strOrNull,
  coverPosition: (v) => Math.min(100, Math.max(0, Math.round(num(v, 50)))),
  parentId: idOrNull,
  order: (v) => str(v, FIRST_KEY) || FIRST_KEY,
  createdAt: (v) => num(v, 0),
  updatedAt: (v) => num(v, 0),
  favorite: bool,
  font: (v) => (FONTS.includes(v as string) ? v : 'default') as PageFont,
  smallText: bool,
  fullWidth: bool,
  links: (v) => (Array.isArray(v) ? v.filter((l): l is string => typeof l === 'string') : []),
  databaseId: idOrNull,
  rowOf: idOrNull,
  templateOf: idOrNull,
  props: (v) => (v instanceof Y.Map ? (v.toJSON() as Record<string, unknown>) : {}),
  createdBy: strOrNull,
  editedBy: strOrNull,
  deletedAt: numOrNull,
  locked: bool,
  kind: (v) => (v === 'neuralMap' ? 'neuralMap' : null),
};
const FIELD_KEYS = Object.keys(FIELDS) as (keyof typeof FIELDS)[];

function freezePage(page: Page): Page {
  // Only links and props hold objects; the rest are primitives.
  Object.freeze(page.links);
  deepFreeze(page.props);
  return Object.freeze(page);
}

/**
 * The record of a page entry, or null when the entry is not a page (not a map,
 * or without an "id" equal to its key, as a peer's half-arrived entry can be).
 */
export function readPage(key: string, entry: unknown): Page | null {
  if (!(entry instanceof Y.Map)) return null;
  const m = entry as Y.Map<unknown>;
  if (m.get('id') !== key) return null;
  // Written out field by field, as copyOf is, so every record has one shape.
  return freezePage({
    id: key,
    title: FIELDS.title(m.get('title')),
    icon: FIELDS.icon(m.get('icon')),
    cover: FIELDS.cover(m.get('cover')),
    coverPosition: FIELDS.coverPosition(m.get('coverPosition')),
    parentId: FIELDS.parentId(m.get('parentId')),
    order: FIELDS.order(m.get('order')),
    createdAt: FIELDS.createdAt(m.get('createdAt')),
    updatedAt: FIELDS.updatedAt(m.get('updatedAt')),
    favorite: FIELDS.favorite(m.get('favorite')),
    font: FIELDS.font(m.get('font')),
    smallText: FIELDS.smallText(m.get('smallText')),
    fullWidth: FIELDS.fullWidth(m.get('fullWidth')),
    links: FIELDS.links(m.get('links')),
    databaseId: FIELDS.databaseId(m.get('databaseId')),
    rowOf: FIELDS.rowOf(m.get('rowOf')),
    templateOf: FIELDS.templateOf(m.get('templateOf')),
    props: FIELDS.props(m.get('props')),
    createdBy: FIELDS.createdBy(m.get('createdBy')),
    editedBy: FIELDS.editedBy(m.get('editedBy')),
    deletedAt: FIELDS.deletedAt(m.get('deletedAt')),
    locked: FIELDS.locked(m.get('locked')),
    kind: FIELDS.kind(m.get('kind')),
  });
}

function copyOf(p: Page): { -readonly [K in keyof Page]: Page[K] } {
  return {
    id: p.id,
    title: p.title,
    icon: p.icon,
    cover: p.cover,
    coverPosition: p.coverPosition,
    parentId: p.parentId,
    order: p.order,
    createdAt: p.createdAt,
    updatedAt: p.updatedAt,
    favorite: p.favorite,
    font: p.font,
    smallText: p.smallText,
    fullWidth: p.fullWidth,
    links: p.links,
    databaseId: p.databaseId,
    rowOf: p.rowOf,
    templateOf: p.templateOf,
    props: p.props,
    createdBy: p.createdBy,
    editedBy: p.editedBy,
    deletedAt: p.deletedAt,
    locked: p.locked,
    kind: p.kind,
  };
}

/**
 * The record after a change to some of its entry's keys: `previous` itself
 * when those fields read the same, else a copy with just them read again.
 * Keys that are no field are passed over; a change of "id" decides whether
 * the entry is a page at all and needs a full `readPage`.
 */
export function patchPage(previous: Page, entry: Y.Map<unknown>, keys: Iterable<string>, propKeys?: ReadonlySet<string>): Page {
  let next: Record<string, unknown> | null = null;
  for (const key of keys) {
    const read = FIELDS[key as keyof typeof FIELDS];
    if (!read) continue;
    const stored = entry.get(key);
    const patched = key === 'props' && propKeys !== undefined && stored instanceof Y.Map;
    const value = patched ? patchProps(previous.props, stored, propKeys) : read(stored);
    // Patched props are a new object only when a value differs.
    if (patched ? value === previous.props : sameField(key as keyof Page, previous[key as keyof Page], value)) continue;
    next ??= copyOf(previous) as Record<string, unknown>;
    next[key] = value;
  }
  return next ? freezePage(next as unknown as Page) : previous;
}

/**
 * The row properties after a change to some of them: the previous object when
 * those read the same, else a copy with just them read again, so a bulk change
 * reads each row's changed value once rather than all its values.
 */
export function patchProps(previous: Readonly<Record<string, unknown>>, map: Y.Map<unknown>, keys: Iterable<string | null>): Readonly<Record<string, unknown>> {
  let next: Record<string, unknown> | null = null;
  for (const key of keys) {
    if (key === null) continue;
    const value = map.get(key);
    const old = previous[key];
    if (value === undefined) {
      if (old === undefined && !Object.prototype.hasOwnProperty.call(previous, key)) continue;
      next ??= { ...previous };
      delete next[key];
      continue;
    }
    // Plain values compare by identity; lists and objects by their JSON text.
    if (old === value || (typeof value === 'object' && old !== undefined && typeof old === 'object' && JSON.stringify(old) === JSON.stringify(value))) {
      continue;
    }
    next ??= { ...previous };
    next[key] = deepFreeze(value instanceof Y.AbstractType ? value.toJSON() : value);
  }
  // Frozen here, value by value, so the record's freeze need not walk the values kept.
  return next ? Object.freeze(next) : previous;
}

/** A record with new row properties (already frozen) and every other field kept. */
export function withProps(previous: Page, props: Readonly<Record<string, unknown>>): Page {
  if (props === previous.props) return previous;
  const next = copyOf(previous);
  next.props = props;
  return Object.freeze(next);
}

function sameField(key: keyof Page, x: unknown, y: unknown): boolean {
  if (x === y) return true;
  if (key === 'links') {
    const l = x as readonly string[];
    const r = y as readonly string[];
    return l.length === r.length && l.every((v, i) => v === r[i]);
  }
  if (key === 'props') return JSON.stringify(x) === JSON.stringify(y);
  return false;
}

/** Whether two records hold the same values, so the older object can be kept. */
export function samePage(a: Page, b: Page): boolean {
  if (a.id !== b.id) return false;
  for (const key of FIELD_KEYS) if (!sameField(key, a[key], b[key])) return false;
  return true;
}

/** The title as views show it. */
export function displayTitle(page: Pick<Page, 'title'> | null | undefined): string {
  return page?.title || 'Untitled';
}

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

/** The sibling list of a page, decided by Trash, then rows, then templates, then the parent. */
export function listKey(page: Page): ListKey {
  if (page.deletedAt !== null) return TRASH_LIST;
  if (page.rowOf !== null) return `rows:${page.rowOf}`;
  if (page.templateOf !== null) return `templates:${page.templateOf}`;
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

/**
 * The record of a page entry, or null when the entry is not a page (not a map,
 * or without an "id" equal to its key, as a peer's half-arrived entry can be).
 */
export function readPage(key: string, entry: unknown): Page | null {
  if (!(entry instanceof Y.Map)) return null;
  const m = entry as Y.Map<unknown>;
  if (m.get('id') !== key) return null;
  const links = m.get('links');
  const props = m.get('props');
  const page: Page = {
    id: key,
    title: str(m.get('title'), ''),
    icon: strOrNull(m.get('icon')),
    cover: strOrNull(m.get('cover')),
    coverPosition: Math.min(100, Math.max(0, Math.round(num(m.get('coverPosition'), 50)))),
    parentId: idOrNull(m.get('parentId')),
    order: str(m.get('order'), FIRST_KEY) || FIRST_KEY,
    createdAt: num(m.get('createdAt'), 0),
    updatedAt: num(m.get('updatedAt'), 0),
    favorite: bool(m.get('favorite')),
    font: (FONTS.includes(m.get('font') as string) ? m.get('font') : 'default') as PageFont,
    smallText: bool(m.get('smallText')),
    fullWidth: bool(m.get('fullWidth')),
    links: Array.isArray(links) ? links.filter((l): l is string => typeof l === 'string') : [],
    databaseId: idOrNull(m.get('databaseId')),
    rowOf: idOrNull(m.get('rowOf')),
    templateOf: idOrNull(m.get('templateOf')),
    props: props instanceof Y.Map ? (props.toJSON() as Record<string, unknown>) : {},
    createdBy: strOrNull(m.get('createdBy')),
    editedBy: strOrNull(m.get('editedBy')),
    deletedAt: numOrNull(m.get('deletedAt')),
    locked: bool(m.get('locked')),
    kind: m.get('kind') === 'neuralMap' ? 'neuralMap' : null,
  };
  return deepFreeze(page);
}

/** Whether two records hold the same values, so the older object can be kept. */
export function samePage(a: Page, b: Page): boolean {
  for (const key of Object.keys(a) as (keyof Page)[]) {
    const x = a[key];
    const y = b[key];
    if (x === y) continue;
    if (key === 'links') {
      const l = x as readonly string[];
      const r = y as readonly string[];
      if (l.length !== r.length || l.some((v, i) => v !== r[i])) return false;
    } else if (key === 'props') {
      if (JSON.stringify(x) !== JSON.stringify(y)) return false;
    } else {
      return false;
    }
  }
  return true;
}

/** The title as views show it. */
export function displayTitle(page: Pick<Page, 'title'> | null | undefined): string {
  return page?.title || 'Untitled';
}

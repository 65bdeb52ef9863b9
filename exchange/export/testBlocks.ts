// One-line builders of block JSON for the writers' tests.
import type { BlockJson, MarkJson } from '../../editor/content/types';
import type { DatabaseBlockTable, PageLinkTarget, RenderContext } from './context';

type Child = BlockJson | string;

const kids = (children: Child[]): BlockJson[] => children.map((c) => (typeof c === 'string' ? t(c) : c));

export const t = (text: string, ...marks: (string | MarkJson)[]): BlockJson => {
  const node: BlockJson = { type: 'text', text };
  if (marks.length > 0) node.marks = marks.map((m) => (typeof m === 'string' ? { type: m } : m));
  return node;
};
export const node = (type: string, attrs?: Record<string, unknown>, ...children: Child[]): BlockJson => {
  const out: BlockJson = { type };
  if (attrs) out.attrs = attrs;
  if (children.length > 0) out.content = kids(children);
  return out;
};
export const p = (...children: Child[]) => node('paragraph', undefined, ...children);
export const h = (level: number, ...children: Child[]) => node('heading', { level }, ...children);
export const li = (...children: Child[]) => node('listItem', undefined, ...children);
export const ul = (...items: BlockJson[]) => node('bulletList', undefined, ...items);
export const ol = (start: number | undefined, ...items: BlockJson[]) => node('orderedList', start === undefined ? undefined : { start }, ...items);
export const task = (checked: boolean, ...children: Child[]) => node('taskItem', { checked }, ...children);
export const tasks = (...items: BlockJson[]) => node('taskList', undefined, ...items);
export const link = (href: string): MarkJson => ({ type: 'link', attrs: { href } });
export const colour = (color: string): MarkJson => ({ type: 'textColor', attrs: { color } });
export const highlight = (color: string): MarkJson => ({ type: 'bgColor', attrs: { color } });
export const mention = (kind: string, id: string, label: string) => node('mention', { kind, id, label });
export const media = (attrs: Record<string, unknown>) => node('media', attrs);
export const cell = (...children: Child[]) => node('tableCell', undefined, ...children);
export const th = (...children: Child[]) => node('tableHeader', undefined, ...children);
export const tr = (...cells: BlockJson[]) => node('tableRow', undefined, ...cells);
export const table = (...rows: BlockJson[]) => node('table', undefined, ...rows);
export const details = (level: number, summary: string, ...content: BlockJson[]) =>
  node('details', { level, open: true }, node('detailsSummary', undefined, summary), node('detailsContent', undefined, ...content));

/** A context over a fixed world: known pages, databases and synced blocks. */
export function fixedContext(world: {
  pages?: Record<string, PageLinkTarget>;
  files?: Record<string, string>;
  databases?: Record<string, DatabaseBlockTable>;
  synced?: Record<string, BlockJson[]>;
}): RenderContext {
  return {
    pageLink: (id) => world.pages?.[id],
    fileUrl: (src) => world.files?.[src] ?? src,
    database: (id) => world.databases?.[id],
    synced: (id) => world.synced?.[id] ?? [],
  };
}

/** Every node type used in a block tree. */
export function typesIn(blocks: readonly BlockJson[]): Set<string> {
  const out = new Set<string>();
  const walk = (list: readonly BlockJson[]) => list.forEach((b) => (out.add(b.type), walk(b.content ?? [])));
  walk(blocks);
  return out;
}

/** Every mark type used in a block tree. */
export function marksIn(blocks: readonly BlockJson[]): Set<string> {
  const out = new Set<string>();
  const walk = (list: readonly BlockJson[]) => list.forEach((b) => (b.marks?.forEach((m) => out.add(m.type)), walk(b.content ?? [])));
  walk(blocks);
  return out;
}

import type { Node as PmNode } from 'prosemirror-model';
import type { BlockJson } from '../content/types';
import { stripIds } from '../content/blocks';
import { repairNode } from '../schema/repair';
import { schema } from '../schema/schema';

// The logic behind the button and synced block views: what a press inserts, which links open, what a copy carries.

/** The blocks of a button's template: anything but a JSON array counts as none. */
export function templateBlocks(template: unknown): BlockJson[] {
  if (typeof template !== 'string') return [];
  try {
    const parsed: unknown = JSON.parse(template);
    return Array.isArray(parsed) ? parsed.filter((b): b is BlockJson => !!b && typeof b === 'object' && typeof (b as BlockJson).type === 'string') : [];
  } catch {
    return [];
  }
}

/** A copy of blocks with every id, at every depth, set to null (the editor gives fresh ones). */
export function withoutIds(blocks: readonly BlockJson[]): BlockJson[] {
  return blocks.map((b) => ({
    ...b,
    ...(b.attrs ? { attrs: { ...b.attrs, id: null } } : {}),
    ...(b.content ? { content: withoutIds(b.content) } : {}),
  }));
}

/** Block JSON as editor nodes, each fitted to the schema; blocks that cannot be read are left out. */
export function blockNodes(blocks: readonly BlockJson[]): PmNode[] {
  const out: PmNode[] = [];
  for (const block of blocks) {
    if (block.type === 'text') continue;
    try {
      const node = repairNode(schema.nodeFromJSON(block));
      node.check();
      out.push(node);
    } catch {
      // An unknown or damaged block is skipped rather than failing the whole insert.
    }
  }
  return out;
}

/** Whether a button may open a link: only web addresses. */
export function openableUrl(url: unknown): url is string {
  return typeof url === 'string' && /^https?:\/\//i.test(url.trim());
}

/** The blocks that replace an unsynced block: a copy of the synced content without ids, or one empty paragraph. */
export function unsyncedBlocks(synced: readonly BlockJson[]): PmNode[] {
  const nodes = blockNodes(stripIds(synced));
  return nodes.length > 0 ? nodes : [schema.nodes.paragraph.create()];
}

/** The clipboard's HTML for "Copy and sync": pasted anywhere it makes a synced block of the same id. */
export function syncedClipboardHtml(syncedId: string): string {
  const div = `<div data-type="syncedBlock" data-syncedid="${syncedId.replace(/[^A-Za-z0-9_-]/g, '')}"></div>`;
  return `<meta charset="utf-8">${div}`;
}

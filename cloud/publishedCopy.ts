import { stripIds } from '../editor/content/blocks';
import type { BlockJson } from '../editor/content/types';
import { ID_LENGTH, newId } from '../core/shared/newId';

/** A page as the server publishes it. */
export interface PublishedPageJson {
  readonly id: string;
  readonly parentId: string | null;
  readonly title: string;
  readonly icon: string | null;
  readonly blocks: readonly BlockJson[];
}

/** The published pages of an answer, each well-formed, the top one first; throws when there are none. */
export function readPublishedPages(value: unknown): PublishedPageJson[] {
  const raw = typeof value === 'object' && value !== null ? (value as { pages?: unknown }).pages : undefined;
  const pages: PublishedPageJson[] = [];
  if (Array.isArray(raw)) {
    for (const p of raw) {
      if (typeof p !== 'object' || p === null) continue;
      const r = p as Record<string, unknown>;
      if (typeof r.id !== 'string' || !r.id) continue;
      pages.push({
        id: r.id,
        parentId: typeof r.parentId === 'string' && r.parentId ? r.parentId : null,
        title: typeof r.title === 'string' ? r.title : '',
        icon: typeof r.icon === 'string' && r.icon ? r.icon : null,
        blocks: Array.isArray(r.blocks) ? (r.blocks.filter((b) => typeof b === 'object' && b !== null && typeof (b as BlockJson).type === 'string') as BlockJson[]) : [],
      });
    }
  }
  if (pages.length === 0) throw new Error('This page isn’t published');
  return pages;
}

const EMPTY_PARAGRAPH: BlockJson = { type: 'paragraph' };
const LOCAL = 'local:';

/** A file a media block of a published page refers to, to fetch once and store as a new attachment. */
export type FileCopier = (fileId: string, name: string) => Promise<string | null>;

/**
 * A published page's blocks for the copy: block ids removed, pages and
 * mentions pointed at the copies (others become an empty paragraph or plain
 * text), databases and synced blocks emptied, device files fetched and stored
 * anew (an empty paragraph when that fails), stray top-level text dropped.
 */
export async function rewritePublishedBlocks(blocks: readonly BlockJson[], idMap: ReadonlyMap<string, string>, copyFile: FileCopier): Promise<BlockJson[]> {
  const rewrite = async (block: BlockJson): Promise<BlockJson> => {
    const attrs = block.attrs ? { ...block.attrs } : undefined;
    switch (block.type) {
      case 'pageBlock': {
        const target = typeof attrs?.pageId === 'string' ? idMap.get(attrs.pageId) : undefined;
        return target ? { type: 'pageBlock', attrs: { ...attrs, pageId: target } } : { ...EMPTY_PARAGRAPH };
      }
      case 'mention': {
        // Each copy keeps its own reminders.
        const mentionId = newId(ID_LENGTH.mention);
        if (attrs?.kind !== 'page') return { ...block, attrs: { ...attrs, mentionId } };
        const target = typeof attrs.id === 'string' ? idMap.get(attrs.id) : undefined;
        if (target) return { type: 'mention', attrs: { ...attrs, id: target, mentionId } };
        const label = typeof attrs.label === 'string' && attrs.label ? attrs.label : 'Untitled';
        return { type: 'text', text: label };
      }
      case 'database':
      case 'syncedBlock':
        return { ...EMPTY_PARAGRAPH };
      case 'media': {
        const src = typeof attrs?.src === 'string' ? attrs.src : '';
        if (!src.startsWith(LOCAL)) return { ...block, attrs };
        const name = typeof attrs?.name === 'string' && attrs.name ? attrs.name : 'file';
        const copied = await copyFile(src.slice(LOCAL.length), name);
        return copied ? { ...block, attrs: { ...attrs, src: copied } } : { ...EMPTY_PARAGRAPH };
      }
    }
    const out: BlockJson = { ...block };
    if (attrs) out.attrs = attrs;
    if (block.content) out.content = mergeText(await Promise.all(block.content.map(rewrite)));
    return out;
  };
  const top = await Promise.all(stripIds(blocks.filter((b) => b.type !== 'text')).map(rewrite));
  return top.filter((b) => b.type !== 'text');
}

/** Joins neighbouring unmarked text nodes, as a mention turned into text would leave them. */
function mergeText(nodes: BlockJson[]): BlockJson[] {
  const out: BlockJson[] = [];
  for (const node of nodes) {
    const last = out[out.length - 1];
    if (node.type === 'text' && last?.type === 'text' && !node.marks?.length && !last.marks?.length) {
      out[out.length - 1] = { type: 'text', text: (last.text ?? '') + (node.text ?? '') };
    } else out.push(node);
  }
  return out;
}

/** Fetches each file once, however many blocks name it. */
export function onceEach(copy: FileCopier): FileCopier {
  const seen = new Map<string, Promise<string | null>>();
  return (fileId, name) => {
    let pending = seen.get(fileId);
    if (!pending) {
      pending = copy(fileId, name).catch(() => null);
      seen.set(fileId, pending);
    }
    return pending;
  };
}

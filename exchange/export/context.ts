import type { BlockJson } from '../../editor/content/types';

/** A page as a link target: its title ("Untitled" when empty) and the address to write. */
export interface PageLinkTarget {
  readonly title: string;
  readonly href: string;
}

/** A database as a block shows it: a table of strings whose first row is the header. */
export interface DatabaseBlockTable {
  readonly name: string;
  readonly rows: readonly (readonly string[])[];
  readonly href?: string;
}

/** What the Markdown and HTML writers ask about the world outside one file. */
export interface RenderContext {
  /** Nothing when the page does not exist. */
  pageLink(pageId: string): PageLinkTarget | undefined;
  /** The address to write for a media source. */
  fileUrl(src: string): string;
  /** Nothing when the database does not exist. */
  database(databaseId: string, viewSet: string): DatabaseBlockTable | undefined;
  /** The content of a synced block, or an empty list. */
  synced(syncedId: string): readonly BlockJson[];
}

/** One (name, text) pair of a row page's properties. */
export interface RowProperty {
  readonly name: string;
  readonly value: string;
}

/** What a page file is made of, besides the context. */
export interface PageDocument {
  readonly title: string;
  readonly icon?: string | null;
  readonly props?: readonly RowProperty[];
  readonly blocks: readonly BlockJson[];
}

/** A context that knows nothing: every page and database is missing, sources stay as they are. */
export const EMPTY_CONTEXT: RenderContext = Object.freeze({
  pageLink: () => undefined,
  fileUrl: (src: string) => src,
  database: () => undefined,
  synced: () => [],
});

// Stored blocks may be damaged: these readers never trust a shape.

/** The attribute as a string, or null. */
export function attrText(block: BlockJson, key: string): string | null {
  const value = block.attrs?.[key];
  return typeof value === 'string' ? value : null;
}

/** The attribute as a finite number, or null. */
export function attrNumber(block: BlockJson, key: string): number | null {
  const value = block.attrs?.[key];
  return typeof value === 'number' && Number.isFinite(value) ? value : null;
}

/** The children of a node, leaving out entries that are not nodes. */
export function childrenOf(block: BlockJson): BlockJson[] {
  const content = (block as { content?: unknown }).content;
  if (!Array.isArray(content)) return [];
  return content.filter((c): c is BlockJson => typeof c === 'object' && c !== null && typeof (c as BlockJson).type === 'string');
}

/** Blocks as a checked list: anything that is not a node is dropped. */
export function blockList(blocks: unknown): BlockJson[] {
  return Array.isArray(blocks) ? childrenOf({ type: 'list', content: blocks as BlockJson[] }) : [];
}

const INLINE_TYPES = new Set(['text', 'hardBreak', 'mention', 'inlineMath']);

/** Whether a node sits inside a line of text rather than being a block of its own. */
export function isInline(block: BlockJson): boolean {
  return INLINE_TYPES.has(block.type);
}

/** The plain text of a code block or a toggle summary: its text nodes, breaks as line feeds. */
export function plainText(blocks: readonly BlockJson[]): string {
  let out = '';
  for (const b of blocks) {
    if (b.type === 'text') out += typeof b.text === 'string' ? b.text : '';
    else if (b.type === 'hardBreak') out += '\n';
    else out += plainText(childrenOf(b));
  }
  return out;
}

/** Splits a list into runs of inline nodes and single blocks, so damaged nesting still writes its text. */
export function runsOf(blocks: readonly BlockJson[]): (BlockJson | BlockJson[])[] {
  const runs: (BlockJson | BlockJson[])[] = [];
  let line: BlockJson[] | null = null;
  for (const b of blocks) {
    if (isInline(b)) {
      if (!line) {
        line = [];
        runs.push(line);
      }
      line.push(b);
    } else {
      line = null;
      runs.push(b);
    }
  }
  return runs;
}

/** A guard against synced blocks that contain themselves: the ids being written, outermost first. */
export type SyncedTrail = readonly string[];

import type { Node as PmNode } from 'prosemirror-model';
import { NodeSelection, TextSelection, type Selection } from 'prosemirror-state';
import type { BlockJson } from './content/types';
import type { EditorContext } from './context';
import { deleteBlock, duplicateBlock, duplicateRange, setBlockColor } from './commands/blocks';
import { BlockRangeSelection } from './plugins/blockRange';
import { turnInto, type BlockKind } from './commands/turnInto';
import { MOD } from './platform';

/** The block (or range of sibling blocks) a block menu acts on. */
export interface BlockTarget {
  from: number;
  to: number;
  /** The single block, when the menu is for one block. */
  node: PmNode | null;
}

export type BlockMenuSubmenu = 'turnInto' | 'colour';

/** One action of the block menu. */
export interface BlockMenuItem {
  id: string;
  label: string;
  keywords: readonly string[];
  hint?: string;
  danger?: boolean;
  submenu?: BlockMenuSubmenu;
  section: 1 | 2;
}

const TURNABLE = new Set([
  'paragraph',
  'heading',
  'bulletList',
  'orderedList',
  'taskList',
  'listItem',
  'taskItem',
  'blockquote',
  'details',
  'callout',
  'codeBlock',
]);

/**
 * The target for the block at a position: the whole block range when the
 * current selection is one that covers it.
 */
export function targetAt(doc: PmNode, pos: number, selection?: Selection): BlockTarget | null {
  const node = doc.nodeAt(pos);
  if (!node || node.isInline) return null;
  if (selection instanceof BlockRangeSelection && pos >= selection.from && pos < selection.to) {
    if (selection.blockStarts().length > 1) return { from: selection.from, to: selection.to, node: null };
  }
  return { from: pos, to: pos + node.nodeSize, node };
}

/** The actions the menu offers for a target. */
export function blockMenuItems(ctx: Pick<EditorContext, 'host'>, target: BlockTarget): BlockMenuItem[] {
  const single = target.node;
  const id = single ? (single.attrs.id as string | null | undefined) : null;
  const items: BlockMenuItem[] = [];
  if (single && TURNABLE.has(single.type.name)) {
    items.push({ id: 'turnInto', label: 'Turn into', keywords: ['convert', 'change'], submenu: 'turnInto', section: 1 });
  }
  if (single) items.push({ id: 'color', label: 'Color', keywords: ['colour', 'background', 'highlight'], submenu: 'colour', section: 1 });
  if (single && id && ctx.host?.comments) items.push({ id: 'comment', label: 'Comment', keywords: [], section: 2 });
  if (single && id) items.push({ id: 'copyLink', label: 'Copy link to block', keywords: [], section: 2 });
  items.push({ id: 'duplicate', label: 'Duplicate', keywords: [], hint: `${MOD}D`, section: 2 });
  items.push({ id: 'moveTo', label: 'Move to', keywords: [], section: 2 });
  items.push({ id: 'delete', label: 'Delete', keywords: [], hint: 'Del', danger: true, section: 2 });
  return items;
}

/** Keeps the items whose label and keywords contain every word of the search text. */
export function filterBlockMenu(items: readonly BlockMenuItem[], search: string): BlockMenuItem[] {
  const words = search.toLowerCase().split(/\s+/).filter(Boolean);
  if (words.length === 0) return [...items];
  return items.filter((item) => {
    const hay = [item.label, ...item.keywords].join(' ').toLowerCase();
    return words.every((w) => hay.includes(w));
  });
}

/**
 * Puts the cursor into the target block (a node selection for atoms; the whole
 * list for a list), then turns it into the kind.
 */
export function turnTargetInto(ctx: EditorContext, target: BlockTarget, kind: BlockKind): void {
  const { view } = ctx;
  const node = target.node;
  if (!node) return;
  const starts: number[] = [];
  let lastEnd = -1;
  if (node.isTextblock) {
    starts.push(target.from + 1);
    lastEnd = target.from + node.nodeSize - 1;
  } else {
    node.descendants((child, rel) => {
      if (child.isTextblock) {
        starts.push(target.from + 1 + rel + 1);
        lastEnd = target.from + 1 + rel + child.nodeSize - 1;
        return false;
      }
      return !child.isAtom;
    });
  }
  const tr = view.state.tr;
  if (starts.length === 0) tr.setSelection(NodeSelection.create(tr.doc, target.from));
  else if (LISTS.has(node.type.name)) tr.setSelection(TextSelection.create(tr.doc, starts[0], lastEnd));
  else tr.setSelection(TextSelection.create(tr.doc, starts[0]));
  view.dispatch(tr);
  turnInto(kind)(view.state, view.dispatch);
  view.focus();
}

const LISTS = new Set(['bulletList', 'orderedList', 'taskList']);

/** Colours the target: "default" clears, a background colour gets its suffix. */
export function colourTarget(ctx: EditorContext, target: BlockTarget, kind: 'text' | 'background', colour: string): void {
  const value = colour === 'default' ? null : kind === 'background' ? `${colour}_background` : colour;
  setBlockColor(target.from, value)(ctx.view.state, ctx.view.dispatch);
}

/** Duplicates the target and selects the copy. */
export function duplicateTarget(ctx: EditorContext, target: BlockTarget): void {
  const { view } = ctx;
  if (!target.node) {
    duplicateRange(target.from, target.to)(view.state, view.dispatch);
    return;
  }
  view.dispatch(view.state.tr.setSelection(NodeSelection.create(view.state.doc, target.from)));
  duplicateBlock(view.state, view.dispatch);
}

/** Deletes the target. */
export function deleteTarget(ctx: EditorContext, target: BlockTarget): void {
  deleteBlock(target.from, target.to)(ctx.view.state, ctx.view.dispatch);
}

/** Writes the block's link to the clipboard and says how it went. */
export async function copyBlockLink(ctx: EditorContext, target: BlockTarget): Promise<void> {
  const host = ctx.host;
  const id = target.node?.attrs.id as string | null | undefined;
  if (!host || !id) return;
  try {
    await navigator.clipboard.writeText(host.blockLink(host.pageId, id));
    host.notify('Link copied');
  } catch {
    host.notify("Couldn't access the clipboard");
  }
}

/** The target's blocks as block JSON. */
export function targetBlocks(ctx: EditorContext, target: BlockTarget): BlockJson[] {
  const slice = ctx.view.state.doc.slice(target.from, target.to);
  const out: BlockJson[] = [];
  slice.content.forEach((n) => out.push(n.toJSON() as BlockJson));
  return out;
}

/**
 * Hands the target's blocks to another page, then deletes them here.
 * On failure nothing is deleted and the user is told why.
 */
export async function moveTargetToPage(ctx: EditorContext, target: BlockTarget, pageId: string): Promise<boolean> {
  const host = ctx.host;
  if (!host) return false;
  const blocks = targetBlocks(ctx, target);
  const before = ctx.view.state.doc;
  try {
    await host.moveBlocksToPage(pageId, blocks);
  } catch (error) {
    host.notify(`Couldn't move: ${error instanceof Error ? error.message : String(error)}`);
    return false;
  }
  // The document may have changed while the other page was written; find the blocks again.
  let from = target.from;
  let to = target.to;
  if (ctx.view.state.doc !== before) {
    const node = target.node;
    const id = node?.attrs.id as string | null | undefined;
    let found = -1;
    if (id) {
      ctx.view.state.doc.descendants((n, pos) => {
        if (found >= 0) return false;
        if (n.attrs.id === id && n.type === node!.type) found = pos;
        return undefined;
      });
    }
    if (found < 0) {
      host.notify('Moved, but the original blocks changed meanwhile and were kept here.');
      return true;
    }
    from = found;
    to = found + ctx.view.state.doc.nodeAt(found)!.nodeSize;
  }
  ctx.view.dispatch(ctx.view.state.tr.delete(from, to));
  const title = host.getPage(pageId)?.title || 'Untitled';
  host.notify(`Moved to ${title}`);
  return true;
}

import type { Node as PmNode, ResolvedPos } from 'prosemirror-model';
import { TextSelection, type Command, type EditorState } from 'prosemirror-state';
import { lift, setBlockType, wrapIn } from 'prosemirror-commands';
import { liftListItem, wrapInList } from 'prosemirror-schema-list';
import { BLOCK_COLOR_TYPES } from '../schema/attrs';
import { CommandChain } from './chain';

/** The kinds a block can be turned into. */
export type BlockKind =
  | 'paragraph'
  | 'h1'
  | 'h2'
  | 'h3'
  | 'bullet'
  | 'numbered'
  | 'todo'
  | 'toggle'
  | 'toggleH1'
  | 'toggleH2'
  | 'toggleH3'
  | 'quote'
  | 'callout'
  | 'code';

export const BLOCK_KINDS: readonly BlockKind[] = Object.freeze([
  'paragraph',
  'h1',
  'h2',
  'h3',
  'bullet',
  'numbered',
  'todo',
  'toggle',
  'toggleH1',
  'toggleH2',
  'toggleH3',
  'quote',
  'callout',
  'code',
]);

const CONTAINERS = new Set(['taskItem', 'listItem', 'blockquote', 'callout']);
const COLOR_SET = new Set(BLOCK_COLOR_TYPES);

/** The kind of the block that holds the position, walking outwards; null when none matches. */
export function kindAt($pos: ResolvedPos): BlockKind | null {
  for (let d = $pos.depth; d > 0; d--) {
    const node = $pos.node(d);
    switch (node.type.name) {
      case 'codeBlock':
        return 'code';
      case 'detailsSummary': {
        const level = $pos.node(d - 1).attrs.level as number;
        return level >= 1 && level <= 3 ? (`toggleH${level}` as BlockKind) : 'toggle';
      }
      case 'taskItem':
        return 'todo';
      case 'listItem':
        return $pos.node(d - 1).type.name === 'orderedList' ? 'numbered' : 'bullet';
      case 'blockquote':
        return 'quote';
      case 'callout':
        return 'callout';
      case 'heading':
      case 'paragraph': {
        // The first line of a list item, quote or callout speaks for its container.
        if (d > 1 && CONTAINERS.has($pos.node(d - 1).type.name) && $pos.index(d - 1) === 0) continue;
        if (node.type.name === 'paragraph') return 'paragraph';
        const level = node.attrs.level as number;
        return (`h${[1, 2, 3].includes(level) ? level : 1}`) as BlockKind;
      }
    }
  }
  return null;
}

/** The kind of the block holding the cursor. */
export function currentKind(state: EditorState): BlockKind | null {
  return kindAt(state.selection.$from);
}

function rememberedColour($pos: ResolvedPos): string | null {
  for (let d = $pos.depth; d > 0; d--) {
    const colour = $pos.node(d).attrs.blockColor as string | null | undefined;
    if (colour) return colour;
  }
  return null;
}

// A toggle becomes its summary as a paragraph followed by its content blocks.
function unwrapToggle(chain: CommandChain): void {
  const $from = chain.state.selection.$from;
  if ($from.parent.type.name !== 'detailsSummary') return;
  const d = $from.depth - 1;
  const details = $from.node(d);
  const start = $from.before(d);
  const offset = $from.parentOffset;
  chain.edit((tr, state) => {
    const paragraph = state.schema.nodes.paragraph.create(null, details.child(0).content);
    const blocks: PmNode[] = [paragraph];
    details.child(1).forEach((b) => blocks.push(b));
    tr.replaceWith(start, start + details.nodeSize, blocks);
    tr.setSelection(TextSelection.create(tr.doc, start + 1 + offset));
  });
}

function unwrapCode(chain: CommandChain): void {
  if (chain.state.selection.$from.parent.type.name !== 'codeBlock') return;
  chain.run(setBlockType(chain.state.schema.nodes.paragraph));
}

function liftOut(chain: CommandChain, names: ReadonlySet<string>): void {
  for (let guard = 0; guard < 32; guard++) {
    const $from = chain.state.selection.$from;
    let wrapper: string | null = null;
    for (let d = $from.depth - 1; d > 0; d--) {
      if (names.has($from.node(d).type.name)) {
        wrapper = $from.node(d).type.name;
        break;
      }
    }
    if (!wrapper) return;
    const { nodes } = chain.state.schema;
    const lifted =
      wrapper === 'listItem'
        ? chain.run(liftListItem(nodes.listItem))
        : wrapper === 'taskItem'
          ? chain.run(liftListItem(nodes.taskItem))
          : chain.run(lift);
    if (!lifted) return;
  }
}

function applyKind(chain: CommandChain, kind: BlockKind): boolean {
  const { nodes } = chain.state.schema;
  switch (kind) {
    case 'paragraph':
      return chain.state.selection.$from.parent.type === nodes.paragraph || chain.run(setBlockType(nodes.paragraph));
    case 'h1':
    case 'h2':
    case 'h3':
      return chain.run(setBlockType(nodes.heading, { level: Number(kind[1]) }));
    case 'bullet':
      return chain.run(wrapInList(nodes.bulletList));
    case 'numbered':
      return chain.run(wrapInList(nodes.orderedList));
    case 'todo':
      return chain.run(wrapInList(nodes.taskList));
    case 'quote':
      return chain.run(wrapIn(nodes.blockquote));
    case 'callout':
      return chain.run(wrapIn(nodes.callout));
    case 'code':
      return chain.run(setBlockType(nodes.codeBlock));
    case 'toggle':
    case 'toggleH1':
    case 'toggleH2':
    case 'toggleH3': {
      const level = kind === 'toggle' ? 0 : Number(kind[kind.length - 1]);
      if (!chain.run(setBlockType(nodes.paragraph))) {
        if (chain.state.selection.$from.parent.type !== nodes.paragraph) return false;
      }
      const $from = chain.state.selection.$from;
      const paragraph = $from.parent;
      const start = $from.before();
      const offset = $from.parentOffset;
      const texts: PmNode[] = [];
      paragraph.forEach((child) => {
        if (child.isText) texts.push(child);
      });
      chain.edit((tr) => {
        const toggle = nodes.details.create({ open: true, level, blockColor: null }, [
          nodes.detailsSummary.create(null, texts),
          nodes.detailsContent.create(null, nodes.paragraph.create()),
        ]);
        tr.replaceWith(start, start + paragraph.nodeSize, toggle);
        const summaryText = toggle.child(0).content.size;
        tr.setSelection(TextSelection.create(tr.doc, start + 2 + Math.min(offset, summaryText)));
      });
      return true;
    }
  }
}

// The outermost node accepting a block colour between the cursor and its top-level block.
function paintOutermost(chain: CommandChain, colour: string): void {
  const $from = chain.state.selection.$from;
  let top = 1;
  for (let d = $from.depth; d > 0; d--) if ($from.node(d).type.name === 'column') top = d + 1;
  for (let d = top; d <= $from.depth; d++) {
    if (COLOR_SET.has($from.node(d).type.name)) {
      const pos = $from.before(d);
      chain.edit((tr) => {
        tr.setNodeAttribute(pos, 'blockColor', colour);
      });
      return;
    }
  }
}

// Every selected text block becomes a plain paragraph; only its id survives.
function plainParagraphs(chain: CommandChain): void {
  const { from, to } = chain.state.selection;
  const paragraph = chain.state.schema.nodes.paragraph;
  const targets: { pos: number; node: PmNode }[] = [];
  chain.state.doc.nodesBetween(from, to, (node, pos) => {
    if (node.isTextblock) {
      if (node.type !== paragraph || node.attrs.blockColor) targets.push({ pos, node });
      return false;
    }
    return undefined;
  });
  if (targets.length === 0) return;
  chain.edit((tr) => {
    for (const { pos, node } of targets) {
      if (node.type.spec.code || node.type.name === 'detailsSummary' || !paragraph.validContent(node.content)) continue;
      tr.setNodeMarkup(pos, paragraph, { id: node.attrs.id ?? null, blockColor: null });
    }
  });
}

const LIFTABLE = new Set(['listItem', 'taskItem', 'blockquote']);

/** Turns the block holding the cursor into another kind; the same kind changes nothing. */
export function turnInto(kind: BlockKind): Command {
  return (state, dispatch) => {
    const current = currentKind(state);
    if (current === kind) return false;
    const colour = rememberedColour(state.selection.$from);
    const chain = new CommandChain(state);
    unwrapToggle(chain);
    unwrapCode(chain);
    liftOut(chain, new Set(['callout']));
    plainParagraphs(chain);
    liftOut(chain, LIFTABLE);
    const applied = applyKind(chain, kind);
    if (!applied && chain.tr.steps.length === 0) return false;
    if (applied && colour) paintOutermost(chain, colour);
    dispatch?.(chain.tr.scrollIntoView());
    return true;
  };
}

import type { Node as PmNode } from 'prosemirror-model';
import { Plugin, PluginKey, type EditorState, type Transaction } from 'prosemirror-state';
import { AttrStep } from 'prosemirror-transform';
import { Decoration, DecorationSet } from 'prosemirror-view';
import { longPageKey, type BlockRange } from '../plugins/longPage';
import { codeLanguage } from './languages';
import { highlightCode, highlighterReady, onHighlighterReady, type CodeToken } from './highlighter';

// Highlighting of code blocks as inline decorations, kept cheap:
// - each change redoes only the code blocks it touched;
// - typing inside a highlighted block maps its tokens along at once and
//   highlights it again when typing pauses;
// - on a long page only the drawn blocks are highlighted, the rest when drawn.

export const codeHighlightKey = new PluginKey<HighlightState>('codeHighlight');

/** How long typing must pause before the block typed in is highlighted again. */
export const REHIGHLIGHT_MS = 120;

interface HighlightState {
  decorations: DecorationSet;
  /** Code blocks whose tokens were only mapped through typing, by position. */
  stale: readonly number[];
  /** The long page's drawn ranges this state was made for (null: every block is drawn). */
  drawn: readonly BlockRange[] | null;
}

type Meta = { kind: 'refresh' } | { kind: 'redo' };

// Marks a code block as highlighted, tokens or not, so that drawing it again finds nothing to do.
const MARK = { codeHighlighted: true };

// A code block's tokens, kept while the node itself is unchanged.
const byNode = new WeakMap<PmNode, readonly CodeToken[]>();

function blockDecorations(node: PmNode, pos: number): Decoration[] {
  let tokens = byNode.get(node);
  if (!tokens) {
    tokens = highlightCode(codeLanguage(node.attrs.language), node.textContent);
    if (highlighterReady()) byNode.set(node, tokens);
  }
  const start = pos + 1;
  const out = tokens.map((t) => Decoration.inline(start + t.from, start + t.to, { class: t.className }));
  if (highlighterReady()) out.push(Decoration.node(pos, pos + node.nodeSize, {}, MARK));
  return out;
}

/** The code blocks inside [from, to), nested ones included. */
function codeBlocksIn(doc: PmNode, from: number, to: number, visit: (node: PmNode, pos: number) => void): void {
  doc.nodesBetween(from, to, (node, pos) => {
    if (node.type.name === 'codeBlock') {
      visit(node, pos);
      return false;
    }
    return node.isBlock && !node.isTextblock && !node.isAtom;
  });
}

/** Position ranges of the drawn top-level blocks, or the whole document. */
function drawnSpans(doc: PmNode, drawn: readonly BlockRange[] | null): [number, number][] {
  if (!drawn) return [[0, doc.content.size]];
  const starts: number[] = [];
  doc.forEach((_n, offset) => starts.push(offset));
  return drawn.map(([a, b]) => {
    const from = starts[Math.max(0, a)] ?? doc.content.size;
    const last = Math.min(b, doc.childCount - 1);
    const to = last >= 0 ? starts[last] + doc.child(last).nodeSize : from;
    return [from, to];
  });
}

/**
 * Highlights the given code blocks again. On a long page a block outside the
 * drawn ranges only loses its old tokens; it is highlighted once it is drawn.
 */
function replaceBlocks(set: DecorationSet, doc: PmNode, blocks: { node: PmNode; pos: number }[], drawn: readonly BlockRange[] | null = null): DecorationSet {
  if (blocks.length === 0) return set;
  const spans = drawn ? drawnSpans(doc, drawn) : null;
  const removed: Decoration[] = [];
  const added: Decoration[] = [];
  for (const { node, pos } of blocks) {
    const end = pos + node.nodeSize;
    removed.push(...set.find(pos, end).filter((d) => d.from >= pos && d.to <= end));
    if (!spans || spans.some(([from, to]) => pos >= from && pos < to)) added.push(...blockDecorations(node, pos));
  }
  return set.remove(removed).add(doc, added);
}

const isMarked = (set: DecorationSet, pos: number, end: number) =>
  set.find(pos, end, (spec) => spec.codeHighlighted === true).some((d) => d.from === pos && d.to === end);

/** Every drawn code block that has not been highlighted yet. */
function drawUnmarked(set: DecorationSet, doc: PmNode, drawn: readonly BlockRange[] | null): DecorationSet {
  const todo: { node: PmNode; pos: number }[] = [];
  for (const [from, to] of drawnSpans(doc, drawn)) {
    codeBlocksIn(doc, from, to, (node, pos) => {
      if (!isMarked(set, pos, pos + node.nodeSize)) todo.push({ node, pos });
    });
  }
  return replaceBlocks(set, doc, todo);
}

/** What a transaction did to code blocks: the blocks typed in, and the blocks otherwise changed. */
function touched(tr: Transaction, set: DecorationSet): { typed: number[]; changed: { node: PmNode; pos: number }[] } {
  const ranges: [number, number, boolean][] = [];
  tr.steps.forEach((step, i) => {
    const rest = tr.mapping.slice(i + 1);
    if (step instanceof AttrStep) {
      const at = rest.map(step.pos);
      ranges.push([at, at + 1, true]);
      return;
    }
    step.getMap().forEach((_from, _to, start, end) => ranges.push([rest.map(start, -1), rest.map(end, 1), false]));
  });
  const typed = new Set<number>();
  const changed = new Map<number, PmNode>();
  const size = tr.doc.content.size;
  for (const [from, to, attrs] of ranges) {
    const a = Math.max(0, Math.min(from, size) - 1);
    const b = Math.min(size, Math.max(to, from) + 1);
    codeBlocksIn(tr.doc, a, b, (node, pos) => {
      const inside = !attrs && from > pos && to < pos + node.nodeSize;
      // Text typed inside a block already drawn keeps its mapped tokens for now.
      if (inside && isMarked(set, pos, pos + node.nodeSize)) typed.add(pos);
      else changed.set(pos, node);
    });
  }
  for (const pos of changed.keys()) typed.delete(pos);
  return { typed: [...typed], changed: [...changed].map(([pos, node]) => ({ node, pos })) };
}

function blocksAt(doc: PmNode, positions: readonly number[]): { node: PmNode; pos: number }[] {
  const out: { node: PmNode; pos: number }[] = [];
  for (const pos of positions) {
    const node = pos < doc.content.size ? doc.nodeAt(pos) : null;
    if (node?.type.name === 'codeBlock') out.push({ node, pos });
  }
  return out;
}

function drawnOf(state: EditorState): readonly BlockRange[] | null {
  return longPageKey.getState(state)?.ranges ?? null;
}

/** Highlights code blocks by their language with the highlighter's token classes. Comes after the long page plugin. */
export function codeHighlightPlugin(): Plugin<HighlightState> {
  return new Plugin<HighlightState>({
    key: codeHighlightKey,
    state: {
      // Before the grammars have loaded this draws nothing, but the first code block asks for them.
      init: (_config, state) => {
        const drawn = drawnOf(state);
        return { decorations: drawUnmarked(DecorationSet.empty, state.doc, drawn), stale: [], drawn };
      },
      apply: (tr, value, _old, next) => {
        const drawn = drawnOf(next);
        const meta = tr.getMeta(codeHighlightKey) as Meta | undefined;
        if (meta?.kind === 'refresh') return { decorations: drawUnmarked(DecorationSet.empty, tr.doc, drawn), stale: [], drawn };
        let { decorations, stale } = value;
        // Only a change of the drawn blocks (another window, blocks added or removed, code blocks changed) can bring unhighlighted code into view.
        let mayDrawNew = false;
        if (tr.docChanged) {
          decorations = decorations.map(tr.mapping, tr.doc);
          stale = stale.map((p) => tr.mapping.mapResult(p, 1)).filter((r) => !r.deleted).map((r) => r.pos);
          const { typed, changed } = touched(tr, decorations);
          decorations = replaceBlocks(decorations, tr.doc, changed, drawn);
          const redone = new Set(changed.map((c) => c.pos));
          stale = [...new Set([...stale.filter((p) => !redone.has(p)), ...typed])];
          mayDrawNew = changed.length > 0 || tr.doc.childCount !== tr.before.childCount;
        }
        if (meta?.kind === 'redo') {
          decorations = replaceBlocks(decorations, tr.doc, blocksAt(tr.doc, stale), drawn);
          stale = [];
        }
        if (drawn && (drawn !== value.drawn || mayDrawNew)) decorations = drawUnmarked(decorations, tr.doc, drawn);
        if (decorations === value.decorations && stale === value.stale && drawn === value.drawn) return value;
        return { decorations, stale, drawn };
      },
    },
    props: {
      decorations: (state) => codeHighlightKey.getState(state)?.decorations,
    },
    view: (view) => {
      // The grammars load when the first code block asks for them; then every code block is drawn again.
      const stop = onHighlighterReady(() => {
        view.dispatch(view.state.tr.setMeta(codeHighlightKey, { kind: 'refresh' }).setMeta('addToHistory', false));
      });
      let timer: ReturnType<typeof setTimeout> | null = null;
      let waitingFor: readonly number[] | null = null;
      return {
        update: () => {
          const stale = codeHighlightKey.getState(view.state)?.stale ?? [];
          if (stale.length === 0 || stale === waitingFor) return;
          waitingFor = stale;
          if (timer) clearTimeout(timer);
          timer = setTimeout(() => {
            timer = null;
            waitingFor = null;
            if (!view.isDestroyed) view.dispatch(view.state.tr.setMeta(codeHighlightKey, { kind: 'redo' }).setMeta('addToHistory', false));
          }, REHIGHLIGHT_MS);
        },
        destroy: () => {
          stop();
          if (timer) clearTimeout(timer);
        },
      };
    },
  });
}

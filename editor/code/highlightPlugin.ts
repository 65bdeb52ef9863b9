import type { Node as PmNode } from 'prosemirror-model';
import { Plugin, PluginKey, type Transaction } from 'prosemirror-state';
import { AttrStep } from 'prosemirror-transform';
import { Decoration, DecorationSet } from 'prosemirror-view';
import { codeLanguage } from './languages';
import { highlightCode, highlighterReady, onHighlighterReady, type CodeToken } from './highlighter';

// Highlighting of code blocks as inline decorations. Each change redoes only
// the code blocks it touched; the rest of the set is mapped along.

export const codeHighlightKey = new PluginKey<DecorationSet>('codeHighlight');
const REFRESH = 'refresh';

// A code block's tokens, kept while the node itself is unchanged.
const byNode = new WeakMap<PmNode, readonly CodeToken[]>();

function blockDecorations(node: PmNode, pos: number): Decoration[] {
  let tokens = byNode.get(node);
  if (!tokens) {
    tokens = highlightCode(codeLanguage(node.attrs.language), node.textContent);
    if (highlighterReady()) byNode.set(node, tokens);
  }
  const start = pos + 1;
  return tokens.map((t) => Decoration.inline(start + t.from, start + t.to, { class: t.className }));
}

function everyBlock(doc: PmNode): DecorationSet {
  const all: Decoration[] = [];
  doc.descendants((node, pos) => {
    if (node.type.name === 'codeBlock') {
      all.push(...blockDecorations(node, pos));
      return false;
    }
    return node.isBlock && !node.isTextblock;
  });
  return DecorationSet.create(doc, all);
}

/** The ranges of the new document that a transaction touched, attribute changes included. */
function touchedRanges(tr: Transaction): [number, number][] {
  const ranges: [number, number][] = [];
  tr.steps.forEach((step, i) => {
    const rest = tr.mapping.slice(i + 1);
    if (step instanceof AttrStep) {
      const at = rest.map(step.pos);
      ranges.push([at, at + 1]);
      return;
    }
    step.getMap().forEach((_from, _to, start, end) => ranges.push([rest.map(start, -1), rest.map(end, 1)]));
  });
  return ranges;
}

/** Decorations for the code blocks of the given ranges, replacing theirs in the mapped set. */
function redo(set: DecorationSet, doc: PmNode, ranges: [number, number][]): DecorationSet {
  const seen = new Set<number>();
  const removed: Decoration[] = [];
  const added: Decoration[] = [];
  const size = doc.content.size;
  for (const [from, to] of ranges) {
    const a = Math.max(0, Math.min(from, size) - 1);
    const b = Math.min(size, Math.max(to, from) + 1);
    doc.nodesBetween(a, b, (node, pos) => {
      if (node.type.name !== 'codeBlock') return node.isBlock && !node.isTextblock;
      if (seen.has(pos)) return false;
      seen.add(pos);
      removed.push(...set.find(pos, pos + node.nodeSize));
      added.push(...blockDecorations(node, pos));
      return false;
    });
  }
  if (seen.size === 0) return set;
  return set.remove(removed).add(doc, added);
}

/** Highlights code blocks by their language with the highlighter's token classes. */
export function codeHighlightPlugin(): Plugin<DecorationSet> {
  return new Plugin<DecorationSet>({
    key: codeHighlightKey,
    state: {
      // Before the grammars have loaded this draws nothing, but the first code block asks for them.
      init: (_config, state) => everyBlock(state.doc),
      apply: (tr, set) => {
        if (tr.getMeta(codeHighlightKey) === REFRESH) return everyBlock(tr.doc);
        if (!tr.docChanged) return set;
        return redo(set.map(tr.mapping, tr.doc), tr.doc, touchedRanges(tr));
      },
    },
    props: {
      decorations: (state) => codeHighlightKey.getState(state),
    },
    view: (view) => {
      // The grammars load when the first code block asks for them; then every code block is drawn again.
      const stop = onHighlighterReady(() => {
        view.dispatch(view.state.tr.setMeta(codeHighlightKey, REFRESH).setMeta('addToHistory', false));
      });
      return { destroy: stop };
    },
  });
}

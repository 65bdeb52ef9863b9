import { Plugin, PluginKey, type EditorState, type Transaction } from 'prosemirror-state';
import { Decoration, DecorationSet, type EditorView } from 'prosemirror-view';
import { ySyncPluginKey } from 'y-prosemirror';

/** One range to mark as commented. */
export interface HighlightRange {
  readonly id: string;
  readonly from: number;
  readonly to: number;
  readonly active: boolean;
}

interface HighlightState {
  readonly decorations: DecorationSet;
  /** Content came in from the document as a whole new tree: mapped ranges are lost, the list must be given again. */
  readonly stale: boolean;
}

export const commentHighlightsKey = new PluginKey<HighlightState>('commentHighlights');

function build(state: EditorState, list: readonly HighlightRange[]): DecorationSet {
  const size = state.doc.content.size;
  const decorations = list
    .filter((r) => r.from < r.to && r.from >= 0 && r.to <= size)
    .map((r) =>
      Decoration.inline(r.from, r.to, { class: r.active ? 'comment-highlight is-active' : 'comment-highlight', 'data-comment': r.id }, { id: r.id }),
    );
  return DecorationSet.create(state.doc, decorations);
}

/** Whether a transaction replaced the content from the Yjs side (a remote change or an undo step). */
function fromDocument(tr: Transaction): boolean {
  return (tr.getMeta(ySyncPluginKey) as { isChangeOrigin?: boolean } | undefined)?.isChangeOrigin === true;
}

/**
 * The comment-highlight layer: draws the ranges it is given and maps them
 * through edits until the next list arrives.
 */
export function commentHighlightsPlugin(): Plugin<HighlightState> {
  return new Plugin<HighlightState>({
    key: commentHighlightsKey,
    state: {
      init: () => ({ decorations: DecorationSet.empty, stale: false }),
      apply(tr, value, _old, next) {
        const list = tr.getMeta(commentHighlightsKey) as readonly HighlightRange[] | undefined;
        if (list) return { decorations: build(next, list), stale: false };
        if (!tr.docChanged) return value;
        const stale = value.stale || (fromDocument(tr) && value.decorations !== DecorationSet.empty);
        return { decorations: value.decorations.map(tr.mapping, tr.doc), stale };
      },
    },
    props: {
      decorations: (state) => commentHighlightsKey.getState(state)?.decorations,
    },
  });
}

/**
 * Gives the layer a new list of ranges (an empty list removes every highlight).
 * No history flag: the transaction has no steps, and marking it would cut the
 * Yjs undo manager's grouping of the user's typing.
 */
export function setCommentHighlights(view: EditorView, list: readonly HighlightRange[]): void {
  view.dispatch(view.state.tr.setMeta(commentHighlightsKey, list));
}

/** The ranges drawn now, by thread id. */
export function drawnHighlights(state: EditorState): Map<string, { from: number; to: number }> {
  const drawn = new Map<string, { from: number; to: number }>();
  for (const d of commentHighlightsKey.getState(state)?.decorations.find() ?? []) {
    const id = (d.spec as { id?: string }).id;
    if (!id) continue;
    const had = drawn.get(id);
    drawn.set(id, had ? { from: Math.min(had.from, d.from), to: Math.max(had.to, d.to) } : { from: d.from, to: d.to });
  }
  return drawn;
}

/** Whether the drawn ranges were lost to a whole-content replacement and need giving again. */
export function highlightsStale(state: EditorState): boolean {
  return commentHighlightsKey.getState(state)?.stale ?? false;
}

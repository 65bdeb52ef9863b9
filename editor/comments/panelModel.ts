import type { EditorState } from 'prosemirror-state';
import type { Node as PmNode } from 'prosemirror-model';
import { decodeRange, encodeRange, type Range } from './anchors';
import type { DraftRequest } from './commentDesk';
import type { HighlightRange } from './highlights';
import type { Anchor, Thread } from './threadStore';
import { QUOTE_MAX } from './threadStore';

/** A comment being written in the panel before it becomes a thread. */
export type Draft = { readonly anchor: Anchor };

/** The id the draft's own highlight carries. */
export const DRAFT_ID = 'draft';

/** The inside of every block with an id, by id: from just inside its start to just inside its end. */
export function blockInsides(doc: PmNode): Map<string, Range> {
  const insides = new Map<string, Range>();
  doc.descendants((node, pos) => {
    const id = node.attrs.id;
    if (typeof id === 'string' && id && !node.isInline && !insides.has(id) && node.nodeSize > 2) insides.set(id, { from: pos + 1, to: pos + node.nodeSize - 1 });
    return true;
  });
  return insides;
}

/** Where a thread's anchor is in the editor now, or nothing (the page, or text or a block that is gone). */
export function anchorRange(state: EditorState, anchor: Anchor, insides?: Map<string, Range>): Range | null {
  if (anchor.kind === 'text') return decodeRange(state, anchor);
  if (anchor.kind === 'block') return (insides ?? blockInsides(state.doc)).get(anchor.blockId) ?? null;
  return null;
}

/** The highlights of the unresolved threads and of a text draft (always active). */
export function highlightList(state: EditorState, threads: readonly Thread[], activeId: string | null, draft: Draft | null): HighlightRange[] {
  const list: HighlightRange[] = [];
  let insides: Map<string, Range> | undefined;
  for (const thread of threads) {
    if (thread.resolved || thread.anchor.kind === 'page') continue;
    if (thread.anchor.kind === 'block') insides ??= blockInsides(state.doc);
    const range = anchorRange(state, thread.anchor, insides);
    if (range) list.push({ id: thread.id, ...range, active: thread.id === activeId });
  }
  if (draft?.anchor.kind === 'text') {
    const range = decodeRange(state, draft.anchor);
    if (range) list.push({ id: DRAFT_ID, ...range, active: true });
  }
  return list;
}

/** The draft a request starts: a block or an encoded text range; nothing when the range cannot be encoded. */
export function draftFor(state: EditorState, request: DraftRequest): Draft | null {
  if (request.kind === 'block') return { anchor: { kind: 'block', blockId: request.blockId } };
  const encoded = encodeRange(state, request.from, request.to);
  if (!encoded) return null;
  return { anchor: { kind: 'text', quote: request.quote.slice(0, QUOTE_MAX), ...encoded } };
}

/** What a thread's entry says of its anchor when it has no quote to show. */
export function anchorLabel(anchor: Anchor): string {
  return anchor.kind === 'block' ? 'On a block' : 'On the page';
}

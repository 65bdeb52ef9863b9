import type { MarkType } from 'prosemirror-model';
import type { Command, EditorState } from 'prosemirror-state';
import { isAllowedHref } from '../schema/attrs';
import type { LastColour } from '../context';

/** Whether the mark is on the whole selection (or stored at the cursor). */
export function markActive(state: EditorState, type: MarkType): boolean {
  const { from, $from, to, empty } = state.selection;
  if (empty) return !!type.isInSet(state.storedMarks || $from.marks());
  return state.doc.rangeHasMark(from, to, type);
}

/** Sets a text or background colour on the selection; "default" removes it. */
export function setColour(kind: 'text' | 'background', colour: string): Command {
  return (state, dispatch) => {
    const { from, to, empty } = state.selection;
    if (empty) return false;
    const type = kind === 'text' ? state.schema.marks.textColor : state.schema.marks.bgColor;
    const tr = state.tr.removeMark(from, to, type);
    if (colour !== 'default') tr.addMark(from, to, type.create({ color: colour }));
    dispatch?.(tr);
    return true;
  };
}

/** Applies the last picked colour to a non-empty selection. */
export function applyLastColour(last: LastColour | null): Command {
  return (state, dispatch) => {
    if (!last || state.selection.empty) return false;
    return setColour(last.kind, last.colour)(state, dispatch);
  };
}

/** The extent of the link mark around a position, or null. */
export function linkRange(state: EditorState, pos: number): { from: number; to: number; href: string } | null {
  const type = state.schema.marks.link;
  const $pos = state.doc.resolve(pos);
  const parent = $pos.parent;
  const start = $pos.start();
  let index = $pos.index();
  let child = parent.maybeChild(index);
  let mark = child ? type.isInSet(child.marks) : undefined;
  if (!mark && index > 0) {
    index -= 1;
    child = parent.child(index);
    mark = type.isInSet(child.marks);
  }
  if (!mark) return null;
  let from = start;
  for (let i = 0; i < index; i++) from += parent.child(i).nodeSize;
  let to = from + parent.child(index).nodeSize;
  let i = index - 1;
  while (i >= 0 && mark.isInSet(parent.child(i).marks)) {
    from -= parent.child(i).nodeSize;
    i--;
  }
  i = index + 1;
  while (i < parent.childCount && mark.isInSet(parent.child(i).marks)) {
    to += parent.child(i).nodeSize;
    i++;
  }
  return { from, to, href: String(mark.attrs.href ?? '') };
}

const HAS_SCHEME = /^[a-z0-9+.-]+:/i;

/** The address a typed link becomes: as typed with a scheme, else with "https://" in front. */
export function normaliseHref(typed: string): string {
  const text = typed.trim();
  return HAS_SCHEME.test(text) ? text : `https://${text}`;
}

export type LinkResult = { ok: true } | { ok: false; message: string };

/**
 * The link field's Apply: an empty field removes the link from the whole
 * linked range; otherwise the link is set on the selection extended to the
 * existing link. A refused address is not stored.
 */
export function applyLink(state: EditorState, typed: string, dispatch?: (tr: import('prosemirror-state').Transaction) => void): LinkResult {
  const type = state.schema.marks.link;
  let { from, to } = state.selection;
  const around = linkRange(state, from) ?? (to !== from ? linkRange(state, to) : null);
  if (around) {
    from = Math.min(from, around.from);
    to = Math.max(to, around.to);
  }
  if (typed.trim() === '') {
    dispatch?.(state.tr.removeMark(from, to, type));
    return { ok: true };
  }
  const href = normaliseHref(typed);
  if (!isAllowedHref(href)) {
    return { ok: false, message: 'That kind of link isn’t allowed. Use a web, email or phone address.' };
  }
  if (from === to) return { ok: false, message: 'Select some text to link first.' };
  dispatch?.(state.tr.removeMark(from, to, type).addMark(from, to, type.create({ href })));
  return { ok: true };
}

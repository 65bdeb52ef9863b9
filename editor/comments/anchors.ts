import type { EditorState } from 'prosemirror-state';
import * as Y from 'yjs';
import { absolutePositionToRelativePosition, relativePositionToAbsolutePosition, ySyncPluginKey } from 'y-prosemirror';

/** The two ends of a text anchor as stored: Yjs relative positions, encoded and then Base64. */
export interface EncodedRange {
  readonly from: string;
  readonly to: string;
}

export interface Range {
  readonly from: number;
  readonly to: number;
}

interface Binding {
  doc: Y.Doc;
  type: Y.XmlFragment;
  mapping: Map<Y.AbstractType<unknown>, unknown>;
}

function bindingOf(state: EditorState): Binding | null {
  const binding = (ySyncPluginKey.getState(state) as { binding?: Binding } | undefined)?.binding;
  return binding && binding.type && binding.mapping ? binding : null;
}

function toBase64(bytes: Uint8Array): string {
  let text = '';
  for (const byte of bytes) text += String.fromCharCode(byte);
  return btoa(text);
}

function fromBase64(text: string): Uint8Array {
  const raw = atob(text);
  const bytes = new Uint8Array(raw.length);
  for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
  return bytes;
}

/** A relative position as stored text. */
export function encodeRelative(position: Y.RelativePosition): string {
  return toBase64(Y.encodeRelativePosition(position));
}

/** Stored text back to a relative position; nothing for text that is not one. */
export function decodeRelative(text: string): Y.RelativePosition | null {
  try {
    return Y.decodeRelativePosition(fromBase64(text));
  } catch {
    return null;
  }
}

/**
 * The same place tied to the character before it, so text typed right after
 * the range stays outside it (as the editor's own highlight mapping does).
 */
function leaningLeft(doc: Y.Doc, position: Y.RelativePosition): Y.RelativePosition {
  const absolute = Y.createAbsolutePositionFromRelativePosition(position, doc);
  if (!absolute || !(absolute.type instanceof Y.XmlText) || absolute.index === 0) return position;
  return Y.createRelativePositionFromTypeIndex(absolute.type, absolute.index, -1);
}

/**
 * An editor range as relative positions of the bound "content" fragment, so it
 * follows edits made anywhere; nothing when the editor is not bound to a
 * document or the range is empty or outside it.
 */
export function encodeRange(state: EditorState, from: number, to: number): EncodedRange | null {
  const binding = bindingOf(state);
  if (!binding || !(from < to) || from < 0 || to > state.doc.content.size) return null;
  try {
    const start = absolutePositionToRelativePosition(from, binding.type, binding.mapping as never);
    const end = leaningLeft(binding.doc, absolutePositionToRelativePosition(to, binding.type, binding.mapping as never));
    return { from: encodeRelative(start), to: encodeRelative(end) };
  } catch {
    return null;
  }
}

/** The editor range of a stored anchor, or nothing when an end no longer resolves or the range is gone. */
export function decodeRange(state: EditorState, anchor: EncodedRange): Range | null {
  const binding = bindingOf(state);
  if (!binding) return null;
  try {
    const start = decodeRelative(anchor.from);
    const end = decodeRelative(anchor.to);
    if (!start || !end) return null;
    const from = relativePositionToAbsolutePosition(binding.doc, binding.type, start, binding.mapping as never);
    const to = relativePositionToAbsolutePosition(binding.doc, binding.type, end, binding.mapping as never);
    if (from === null || to === null || !(from < to) || from < 0 || to > state.doc.content.size) return null;
    return { from, to };
  } catch {
    return null;
  }
}

/** The document the editor is bound to, or nothing for an editor over plain block JSON. */
export function boundDoc(state: EditorState): Y.Doc | null {
  return bindingOf(state)?.doc ?? null;
}

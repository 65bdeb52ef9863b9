// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import * as Y from 'yjs';
import { undo } from 'y-prosemirror';
import { BlockEditor } from '../editor';
import { appendBlocks, contentFragment } from '../content/blocks';
import type { BlockJson } from '../content/types';
import { seededRandom } from '../../core/shared/seededRandom';
import { decodeRange, decodeRelative, encodeRange, type EncodedRange } from './anchors';

const editors: BlockEditor[] = [];
afterEach(() => {
  while (editors.length) editors.pop()!.destroy();
  document.body.innerHTML = '';
});

const p = (text: string): BlockJson => ({ type: 'paragraph', content: text ? [{ type: 'text', text }] : undefined });

function open(doc: Y.Doc): BlockEditor {
  const mount = document.createElement('div');
  document.body.append(mount);
  const editor = new BlockEditor(mount, { host: null, doc, editable: true });
  editors.push(editor);
  return editor;
}

/** An editor on "Hello brave new world" with "brave" (7 to 12) anchored. */
function anchored(blocks: BlockJson[] = [p('Hello brave new world')], from = 7, to = 12) {
  const doc = new Y.Doc();
  appendBlocks(contentFragment(doc), blocks);
  const editor = open(doc);
  const anchor = encodeRange(editor.view.state, from, to);
  if (!anchor) throw new Error('range did not encode');
  return { doc, editor, anchor };
}

const textOf = (editor: BlockEditor, anchor: EncodedRange) => {
  const range = decodeRange(editor.view.state, anchor);
  return range ? editor.view.state.doc.textBetween(range.from, range.to, ' ') : null;
};

describe('text anchors', () => {
  it('encodes a range as two Base64 relative positions and reads it back', () => {
    const { editor, anchor } = anchored();
    expect(anchor.from).toMatch(/^[A-Za-z0-9+/]+=*$/);
    expect(decodeRelative(anchor.from)).not.toBeNull();
    expect(decodeRange(editor.view.state, anchor)).toEqual({ from: 7, to: 12 });
  });

  it.each<[string, (e: BlockEditor) => void, string | null]>([
    ['typing before the range', (e) => e.view.dispatch(e.view.state.tr.insertText('Oh, ', 1)), 'brave'],
    ['typing just before its start', (e) => e.view.dispatch(e.view.state.tr.insertText('very ', 7)), 'brave'],
    ['typing inside it', (e) => e.view.dispatch(e.view.state.tr.insertText('-', 9)), 'br-ave'],
    ['typing just after its end', (e) => e.view.dispatch(e.view.state.tr.insertText('st', 12)), 'brave'],
    ['typing after it', (e) => e.view.dispatch(e.view.state.tr.insertText('!', 22)), 'brave'],
    ['a new block before it', (e) => e.view.dispatch(e.view.state.tr.insert(0, e.view.state.schema.nodes.paragraph.create(null, e.view.state.schema.text('First')))), 'brave'],
    ['deleting before it', (e) => e.view.dispatch(e.view.state.tr.delete(1, 7)), 'brave'],
    ['deleting across its start', (e) => e.view.dispatch(e.view.state.tr.delete(4, 9)), 'ave'],
    ['deleting inside it', (e) => e.view.dispatch(e.view.state.tr.delete(8, 11)), 'be'],
    ['deleting across its end', (e) => e.view.dispatch(e.view.state.tr.delete(10, 16)), 'bra'],
    ['deleting after it', (e) => e.view.dispatch(e.view.state.tr.delete(13, 17)), 'brave'],
    ['deleting exactly the range', (e) => e.view.dispatch(e.view.state.tr.delete(7, 12)), null],
    ['deleting the whole block', (e) => e.view.dispatch(e.view.state.tr.delete(0, e.view.state.doc.child(0).nodeSize)), null],
  ])('follows %s', (_name, edit, expected) => {
    const { editor, anchor } = anchored();
    edit(editor);
    expect(textOf(editor, anchor)).toBe(expected);
  });

  it('comes back when the deletion of its text is undone', () => {
    const { editor, anchor } = anchored();
    editor.view.dispatch(editor.view.state.tr.delete(7, 12));
    expect(textOf(editor, anchor)).toBeNull();
    expect(undo(editor.view.state)).toBe(true);
    expect(textOf(editor, anchor)).toBe('brave');
  });

  it('spans blocks and survives reopening the document', () => {
    const { doc, anchor } = anchored([p('First part'), p('second part')], 7, 19);
    const copy = new Y.Doc();
    Y.applyUpdate(copy, Y.encodeStateAsUpdate(doc));
    expect(textOf(open(copy), anchor)).toBe('part second');
  });

  it('gives nothing for empty, reversed or damaged ranges, or an unbound editor', () => {
    const { editor, anchor } = anchored();
    expect(encodeRange(editor.view.state, 9, 9)).toBeNull();
    expect(encodeRange(editor.view.state, 9, 7)).toBeNull();
    expect(encodeRange(editor.view.state, 1, 9999)).toBeNull();
    expect(decodeRange(editor.view.state, { from: anchor.to, to: anchor.from })).toBeNull();
    expect(decodeRange(editor.view.state, { from: '%%%', to: anchor.to })).toBeNull();
    expect(decodeRange(editor.view.state, { from: 'AAAA', to: anchor.to })).toBeNull();
    const plain = new BlockEditor(document.body.appendChild(document.createElement('div')), { host: null, content: [p('x')], editable: true });
    editors.push(plain);
    expect(encodeRange(plain.view.state, 1, 2)).toBeNull();
  });
});

describe('text anchors on two replicas', () => {
  /** Two synced documents with an editor each; updates are held until `deliver`. */
  function replicas() {
    const a = new Y.Doc();
    const b = new Y.Doc();
    appendBlocks(contentFragment(a), [p('alpha beta gamma'), p('delta epsilon')]);
    Y.applyUpdate(b, Y.encodeStateAsUpdate(a));
    const edA = open(a);
    const edB = open(b);
    const deliver = () => {
      Y.applyUpdate(b, Y.encodeStateAsUpdate(a, Y.encodeStateVector(b)));
      Y.applyUpdate(a, Y.encodeStateAsUpdate(b, Y.encodeStateVector(a)));
    };
    deliver();
    return { edA, edB, deliver };
  }

  it('keeps the anchor through concurrent edits before, inside and after it', () => {
    const { edA, edB, deliver } = replicas();
    // "beta gamma" is 7 to 17.
    const anchor = encodeRange(edA.view.state, 7, 17)!;
    deliver();
    edA.view.dispatch(edA.view.state.tr.insertText('X', 1));
    edB.view.dispatch(edB.view.state.tr.insertText('Y', 12));
    edB.view.dispatch(edB.view.state.tr.delete(19, 21));
    deliver();
    expect(textOf(edA, anchor)).toBe('beta Ygamma');
    expect(textOf(edB, anchor)).toBe('beta Ygamma');
  });

  it.each([1, 2, 3, 4, 5, 6, 7, 8])('converges on seed %i with the anchored letters kept in order', (seed) => {
    const random = seededRandom(seed);
    const { edA, edB, deliver } = replicas();
    const anchor = encodeRange(edA.view.state, 7, 17)!;
    deliver();
    for (let round = 0; round < 12; round++) {
      for (const ed of [edA, edB]) {
        const state = ed.view.state;
        const range = decodeRange(state, anchor)!;
        const texts: number[] = [];
        state.doc.descendants((node, pos) => {
          if (node.isText) for (let i = 0; i <= node.text!.length; i++) texts.push(pos + i);
        });
        const at = texts[Math.floor(random() * texts.length)];
        if (random() < 0.6) {
          ed.view.dispatch(state.tr.insertText(String.fromCharCode(65 + Math.floor(random() * 26)), at));
        } else {
          // Deletes stay off the anchored letters, so every one of them must survive.
          const end = Math.min(at + 1 + Math.floor(random() * 3), state.doc.content.size - 1);
          const safe = end <= range.from || at >= range.to;
          if (safe && state.doc.resolve(at).parent === state.doc.resolve(end).parent && end > at) ed.view.dispatch(state.tr.delete(at, end));
        }
      }
      if (random() < 0.5) deliver();
    }
    deliver();
    const onA = textOf(edA, anchor);
    expect(onA).toBe(textOf(edB, anchor));
    expect(onA?.replace(/[A-Z]/g, '')).toBe('beta gamma');
  });
});

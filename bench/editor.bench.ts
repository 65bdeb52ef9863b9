// @vitest-environment happy-dom
import { it } from 'vitest';
import * as Y from 'yjs';
import { EditorState, TextSelection } from 'prosemirror-state';
import { EditorView } from 'prosemirror-view';
import { schema } from '../editor/schema/schema';
import { BlockEditor } from '../editor/editor';
import { appendBlocks, contentFragment, pageText, readBlocks, scanContent } from '../editor/content/blocks';
import { generatedPage } from '../editor/testing/generate';

// The block editor on a large page beside a small one: open and bind, one
// keystroke, the scan and text extraction, and a 1 MB plain-text paste.

function median(values: number[]): number {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

function time(fn: () => void): number {
  const t0 = performance.now();
  fn();
  return performance.now() - t0;
}

function pageDoc(blocks: number): Y.Doc {
  const doc = new Y.Doc();
  appendBlocks(contentFragment(doc), generatedPage(blocks));
  return doc;
}

// happy-dom's MutationObserver walks the whole DOM subtree on every observe and
// disconnect, which ProseMirror does around each update; browsers do neither
// walk. Figures are taken without it unless a case says otherwise.
const realObserver = window.MutationObserver;
class QuietObserver {
  observe(): void {}
  disconnect(): void {}
  takeRecords(): MutationRecord[] {
    return [];
  }
}
function withObserver(on: boolean): void {
  (window as unknown as { MutationObserver: unknown }).MutationObserver = on ? realObserver : QuietObserver;
}
withObserver(false);

function open(doc: Y.Doc): BlockEditor {
  const mount = document.createElement('div');
  document.body.append(mount);
  return new BlockEditor(mount, { host: null, doc, editable: true });
}

const fmt = (ms: number) => `${ms.toFixed(3)} ms`;

// The baseline: a bare ProseMirror view of the same content, without the binding or any plugin.
function bareView(doc: Y.Doc | null): EditorView {
  const mount = document.createElement('div');
  document.body.append(mount);
  const content = doc ? readBlocks(contentFragment(doc)) : [];
  const pm = schema.nodeFromJSON({ type: 'doc', content: content.length ? content : [{ type: 'paragraph' }] });
  return new EditorView(mount, { state: EditorState.create({ schema, doc: pm }) });
}

function middle(view: EditorView): void {
  let pos = 1;
  let seen = 0;
  view.state.doc.forEach((node, offset) => {
    if (seen++ === Math.floor(view.state.doc.childCount / 2) && node.isTextblock) pos = offset + 1;
  });
  view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, pos)));
}

function keystrokes(view: EditorView): number {
  middle(view);
  for (let i = 0; i < 30; i++) view.dispatch(view.state.tr.insertText('w'));
  const out: number[] = [];
  for (let i = 0; i < 300; i++) out.push(time(() => view.dispatch(view.state.tr.insertText('k'))));
  return median(out);
}

it('opens and binds a 5,000-block page beside a 50-block page', () => {
  const small = pageDoc(50);
  const large = pageDoc(5000);
  const runs = (doc: Y.Doc, n: number) => {
    const out: number[] = [];
    for (let i = 0; i < n; i++) {
      let ed: BlockEditor | null = null;
      out.push(time(() => (ed = open(doc))));
      ed!.destroy();
    }
    return median(out);
  };
  runs(small, 3);
  const s = runs(small, 15);
  const l = runs(large, 5);
  const bare = (doc: Y.Doc, n: number) => {
    const out: number[] = [];
    for (let i = 0; i < n; i++) {
      let v: EditorView | null = null;
      out.push(time(() => (v = bareView(doc))));
      v!.destroy();
    }
    return median(out);
  };
  const bl = bare(large, 5);
  console.info(`[bench] open+bind: 50 blocks ${fmt(s)}, 5000 blocks ${fmt(l)}, ratio ${(l / s).toFixed(1)}x for 100x the blocks`);
  console.info(`[bench] open, bare ProseMirror view from block JSON at 5000 blocks: ${fmt(bl)}; Tesk/bare ${(l / bl).toFixed(2)}x`);
});

it('one keystroke in a 5,000-block page beside a 50-block page (target at most 1.5x)', () => {
  const measure = (blocks: number, bare: boolean) => {
    const doc = pageDoc(blocks);
    if (bare) {
      const view = bareView(doc);
      const ms = keystrokes(view);
      view.destroy();
      return ms;
    }
    const ed = open(doc);
    const ms = keystrokes(ed.view);
    ed.destroy();
    return ms;
  };
  const s = measure(50, false);
  const l = measure(5000, false);
  const bs = measure(50, true);
  const bl = measure(5000, true);
  console.info(`[bench] keystroke, Tesk editor: 50 blocks ${fmt(s)}, 5000 blocks ${fmt(l)}, ratio ${(l / s).toFixed(2)}x (target <= 1.5x)`);
  console.info(`[bench] keystroke, bare ProseMirror view: 50 blocks ${fmt(bs)}, 5000 blocks ${fmt(bl)}, ratio ${(bl / bs).toFixed(2)}x; Tesk/bare at 5000: ${(l / bl).toFixed(2)}x`);
  withObserver(true);
  const so = measure(50, false);
  const lo = measure(5000, false);
  withObserver(false);
  console.info(`[bench] keystroke with happy-dom's MutationObserver: 50 blocks ${fmt(so)}, 5000 blocks ${fmt(lo)}, ratio ${(lo / so).toFixed(2)}x (emulator cost)`);
});

it('scanContent and pageText over the 5,000-block page, beside reading it as block JSON', () => {
  const fragment = contentFragment(pageDoc(5000));
  const rounds = 10;
  const med = (fn: () => unknown) => median(Array.from({ length: rounds }, () => time(() => void fn())));
  med(() => scanContent(fragment));
  const scan = med(() => scanContent(fragment));
  const text = med(() => pageText(fragment));
  const json = med(() => readBlocks(fragment));
  const yjs = med(() => fragment.toJSON());
  console.info(
    `[bench] 5000 blocks: scanContent ${fmt(scan)}, pageText ${fmt(text)}, readBlocks ${fmt(json)}, Y.XmlFragment.toJSON ${fmt(yjs)}; scan/readBlocks ${(scan / json).toFixed(2)}, pageText/toJSON ${(text / yjs).toFixed(2)}`,
  );
});

it('pastes 1 MB of plain text', () => {
  const line = 'Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt ut labore.';
  const lines: string[] = [];
  let size = 0;
  while (size < 1024 * 1024) {
    lines.push(line);
    size += line.length + 1;
  }
  const text = lines.join('\n');
  const doc = new Y.Doc();
  const ed = open(doc);
  const paste = time(() => ed.view.pasteText(text));
  const paragraphs = ed.view.state.doc.childCount;
  ed.destroy();
  // Baseline: the same paste into a bare ProseMirror view.
  const bare = bareView(null);
  const barePaste = time(() => bare.pasteText(text));
  bare.destroy();
  console.info(`[bench] paste 1 MB (${lines.length} lines → ${paragraphs} blocks): Tesk editor ${fmt(paste)}, bare ProseMirror view ${fmt(barePaste)}; ratio ${(paste / barePaste).toFixed(2)}x`);
});

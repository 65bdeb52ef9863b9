// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import * as Y from 'yjs';
import { BlockEditor } from '../editor';
import { appendBlocks, contentFragment } from '../content/blocks';
import type { BlockJson } from '../content/types';
import { encodeRange } from './anchors';
import { drawnHighlights, highlightsStale, setCommentHighlights } from './highlights';
import { draftFor, highlightList } from './panelModel';
import { ThreadStore } from './threadStore';
import type { EditorHost } from '../host';

const editors: BlockEditor[] = [];
afterEach(() => {
  while (editors.length) editors.pop()!.destroy();
  document.body.innerHTML = '';
});

const p = (text: string, id: string): BlockJson => ({ type: 'paragraph', attrs: { id }, content: [{ type: 'text', text }] });
const me = { id: 'me', name: 'Ada' };

function open(blocks: BlockJson[] = [p('Hello brave new world', 'block00001'), p('Second', 'block00002')]) {
  const doc = new Y.Doc();
  appendBlocks(contentFragment(doc), blocks);
  const mount = document.createElement('div');
  document.body.append(mount);
  const editor = new BlockEditor(mount, { host: null, doc, editable: true });
  editors.push(editor);
  return { doc, editor, view: editor.view };
}

describe('the comment-highlight layer', () => {
  it('draws each range with its id and active mark, dropping empty, reversed and outside ranges', () => {
    const { view } = open();
    setCommentHighlights(view, [
      { id: 'a', from: 7, to: 12, active: false },
      { id: 'b', from: 1, to: 6, active: true },
      { id: 'empty', from: 3, to: 3, active: false },
      { id: 'reversed', from: 9, to: 4, active: false },
      { id: 'outside', from: 5, to: 9999, active: false },
    ]);
    const marks = [...view.dom.querySelectorAll('.comment-highlight')].map((el) => [el.getAttribute('data-comment'), el.textContent, el.classList.contains('is-active')]);
    expect(marks).toEqual([
      ['b', 'Hello', true],
      ['a', 'brave', false],
    ]);
    setCommentHighlights(view, []);
    expect(view.dom.querySelectorAll('.comment-highlight')).toHaveLength(0);
  });

  it('follows typing until the next list, and asks again after the content is replaced from the document', () => {
    const { doc, view } = open();
    setCommentHighlights(view, [{ id: 'a', from: 7, to: 12, active: false }]);
    view.dispatch(view.state.tr.insertText('Oh, ', 1));
    expect(drawnHighlights(view.state).get('a')).toEqual({ from: 11, to: 16 });
    expect(highlightsStale(view.state)).toBe(false);
    // A change from elsewhere redraws the content as a whole.
    const remote = new Y.Doc();
    Y.applyUpdate(remote, Y.encodeStateAsUpdate(doc));
    appendBlocks(contentFragment(remote), [p('From afar', 'block00003')]);
    Y.applyUpdate(doc, Y.encodeStateAsUpdate(remote, Y.encodeStateVector(doc)));
    expect(highlightsStale(view.state)).toBe(true);
  });
});

describe('the highlights the panel asks for', () => {
  it('covers unresolved text and block threads and the draft, not resolved or page threads', () => {
    const { doc, view } = open();
    // Threads are listed oldest first; a ticking clock keeps two made in one millisecond in order.
    let clock = 1_000;
    const threads = new ThreadStore(doc, () => clock++);
    const text = threads.createThread({ kind: 'text', quote: 'brave', ...encodeRange(view.state, 7, 12)! }, 'a', [], me);
    const block = threads.createThread({ kind: 'block', blockId: 'block00002' }, 'b', [], me);
    const done = threads.createThread({ kind: 'block', blockId: 'block00001' }, 'c', [], me);
    threads.setResolved(done, true);
    threads.createThread({ kind: 'page' }, 'd', [], me);
    threads.createThread({ kind: 'block', blockId: 'gone' }, 'e', [], me);
    const draft = draftFor(view.state, { pageId: 'x', kind: 'text', from: 1, to: 6, quote: 'Hello' });
    expect(highlightList(view.state, threads.threads(), block, draft)).toEqual([
      { id: text, from: 7, to: 12, active: false },
      // The inside of "Second": just inside its start to just inside its end.
      { id: block, from: 24, to: 30, active: true },
      { id: 'draft', from: 1, to: 6, active: true },
    ]);
    expect(draftFor(view.state, { pageId: 'x', kind: 'text', from: 4, to: 4, quote: '' })).toBeNull();
    threads.dispose();
  });
});

describe('comments in editors inside blocks', () => {
  it('are offered only by the page body, whose positions the threads use', () => {
    class Host {
      readonly pageId = 'p1';
      comments = { author: () => me, onSelection: () => undefined, onBlock: () => undefined };
      getPage(id: string) {
        return id === this.pageId ? { id, title: 'Page', icon: null, isDatabase: false } : undefined;
      }
    }
    const host = new Host() as unknown as EditorHost;
    const make = (depth: number) => {
      const editor = new BlockEditor(document.body.appendChild(document.createElement('div')), { host, content: [], editable: true, depth });
      editors.push(editor);
      return editor;
    };
    expect(make(0).host?.comments).toBe(host.comments);
    const nested = make(1).host!;
    expect(nested.comments).toBeUndefined();
    // The other services still answer, methods included.
    expect(nested.getPage('p1')?.title).toBe('Page');
  });
});

import { describe, expect, it } from 'vitest';
import { appendBlocks, contentFragment } from '../editor/content/blocks';
import type { BlockJson } from '../editor/content/types';
import { ThreadStore } from '../editor/comments/threadStore';
import { createMemoryProvider } from '../core/storage/memoryProvider';
import { AppCore } from './appCore';

let n = 0;
const unique = (what: string) => `${what}-comments-test-${++n}-${Math.random().toString(36).slice(2)}`;
const openApp = () => AppCore.open(createMemoryProvider(), { searchDbName: unique('search'), versionsDbName: unique('versions') });
const p = (text: string, id: string): BlockJson => ({ type: 'paragraph', attrs: { id }, content: [{ type: 'text', text }] });
const me = { id: 'me', name: 'Ada' };

/** The threads of a page, read from its document. */
const threadsOf = (app: AppCore, id: string) =>
  app.registry.with(`page:${id}`, (doc) => {
    const store = new ThreadStore(doc);
    const list = store.threads().map((t) => ({ anchor: t.anchor, texts: t.messages.map((m) => m.text) }));
    store.dispose();
    return list;
  });

describe('comment threads as the page changes', () => {
  it('a restored version keeps the threads, and a comment alone saves no version', async () => {
    const app = await openApp();
    const id = app.createPage(null, 'Notes');
    await app.registry.with(`page:${id}`, async (doc) => {
      appendBlocks(contentFragment(doc), [p('Old words', 'block00001')]);
      await app.captureVersion(id, doc, 'edit');
      const threads = new ThreadStore(doc);
      threads.createThread({ kind: 'block', blockId: 'block00001' }, 'About this', [], me);
      threads.dispose();
      expect(await app.captureVersion(id, doc, 'edit')).toBeFalsy();
      appendBlocks(contentFragment(doc), [p('New words', 'block00002')]);
    });
    const [version] = await app.versions.list(id);
    await app.restoreVersion(id, version);
    expect(await threadsOf(app, id)).toEqual([{ anchor: { kind: 'block', blockId: 'block00001' }, texts: ['About this'] }]);
  });

  it('a duplicated page starts without the threads of the page it copies', async () => {
    const app = await openApp();
    const id = app.createPage(null, 'Notes');
    await app.registry.with(`page:${id}`, (doc) => {
      appendBlocks(contentFragment(doc), [p('Words', 'block00001')]);
      const threads = new ThreadStore(doc);
      threads.createThread({ kind: 'page' }, 'On the whole page', [], me);
      threads.dispose();
    });
    const copy = await app.duplicatePage(id);
    expect(await threadsOf(app, copy)).toEqual([]);
    expect(await threadsOf(app, id)).toHaveLength(1);
  });
});

describe('the editor host’s comments', () => {
  it('start drafts for their page and open the panel, written by "me"', async () => {
    const app = await openApp();
    const id = app.createPage(null, 'Notes');
    const comments = app.hostFor(id).comments!;
    expect(comments.author()).toEqual({ id: 'me', name: 'You' });
    comments.onSelection(3, 8, 'words');
    expect(app.commentDesk.open).toBe(true);
    expect(app.commentDesk.takeRequest(id)).toEqual({ pageId: id, kind: 'text', from: 3, to: 8, quote: 'words' });
    comments.onBlock('block00001');
    expect(app.commentDesk.takeRequest(id)).toEqual({ pageId: id, kind: 'block', blockId: 'block00001' });
  });
});

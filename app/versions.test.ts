import { afterEach, describe, expect, it, vi } from 'vitest';
import * as Y from 'yjs';
import { appendBlocks, contentFragment, readBlocks, replaceBlocks } from '../editor/content/blocks';
import type { BlockJson } from '../editor/content/types';
import { MapStore } from '../maps/store';
import { createMemoryProvider } from '../core/storage/memoryProvider';
import { AppCore } from './appCore';
import { DAMAGED_VERSION, NO_SAFETY_COPY, versionBlocks, versionIsMap, versionLines } from './versions';

let n = 0;
const unique = (what: string) => `${what}-versions-test-${++n}`;
const openApp = () => AppCore.open(createMemoryProvider(), { searchDbName: unique('search'), versionsDbName: unique('versions') });

const p = (text: string, id?: string): BlockJson => ({ type: 'paragraph', ...(id ? { attrs: { id } } : {}), content: text ? [{ type: 'text', text }] : undefined });

/** An app with one page whose document is held open. */
async function withPage(blocks: BlockJson[] = [], title = 'Notes') {
  const app = await openApp();
  const id = app.createPage(null, title);
  const handle = app.registry.acquire(`page:${id}`);
  const doc = await handle.ready;
  if (blocks.length > 0) appendBlocks(contentFragment(doc), blocks);
  const reasons = async () => (await app.versions.list(id)).map((v) => v.reason);
  return { app, id, doc, reasons, release: () => handle.release() };
}

afterEach(() => vi.restoreAllMocks());

describe('capture rules', () => {
  it('saves nothing for a new empty page, and a "first" version for an old page with text', async () => {
    const empty = await withPage([p('')]);
    await empty.app.watchVersions(empty.id, empty.doc)();
    expect(await empty.reasons()).toEqual([]);

    const old = await withPage([p('Written before history existed')]);
    await old.app.watchVersions(old.id, old.doc)();
    const [first] = await old.app.versions.list(old.id);
    expect(first).toMatchObject({ reason: 'first', title: 'Notes', chars: 30 });
    // Opened again: it has a version, so no second "first".
    await old.app.watchVersions(old.id, old.doc)();
    expect(await old.reasons()).toEqual(['first']);
  });

  it('saves the title the page has at the moment of capture', async () => {
    const { app, id, doc } = await withPage([p('a')], 'Before');
    app.store.updatePage(id, { title: 'After' });
    expect(await app.captureVersion(id, doc, 'edit')).toMatchObject({ title: 'After' });
  });

  it.each([
    ['the same content', (_doc: Y.Doc) => {}],
    ['a change of comments only', (doc: Y.Doc) => doc.getMap('comments').set('thread1', 'A remark')],
    [
      'typing and then undoing back to the saved content',
      (doc: Y.Doc) => {
        const undo = new Y.UndoManager(contentFragment(doc));
        appendBlocks(contentFragment(doc), [p('more')], null);
        undo.undo();
      },
    ],
  ])('saves nothing new after %s', async (_what, change) => {
    const { app, id, doc, reasons } = await withPage([p('saved', 'block00001')]);
    await app.captureVersion(id, doc, 'first');
    change(doc);
    expect(await app.captureVersion(id, doc, 'edit')).toBeNull();
    expect(await reasons()).toEqual(['first']);
  });

  it('saves a version when a block changes, even only its attributes', async () => {
    const { app, id, doc, reasons } = await withPage([p('saved', 'block00001')]);
    await app.captureVersion(id, doc, 'first');
    (contentFragment(doc).get(0) as Y.XmlElement).setAttribute('blockColor', 'red');
    expect(await app.captureVersion(id, doc, 'edit')).not.toBeNull();
    expect(await reasons()).toEqual(['edit', 'first']);
  });

  it('compares a map by its ideas, not by its viewport', async () => {
    const { app, id, doc, reasons } = await withPage();
    const map = new MapStore(doc);
    const central = map.init('Trip');
    await app.captureVersion(id, doc, 'first');
    map.setViewport({ x: 10, y: 20, zoom: 2 });
    expect(await app.captureVersion(id, doc, 'edit')).toBeNull();
    map.updateNode(central, { title: 'Journey' });
    expect(await app.captureVersion(id, doc, 'edit')).toMatchObject({ chars: 'Journey'.length });
    expect(await reasons()).toEqual(['edit', 'first']);
    map.destroy();
  });
});

describe('reading versions', () => {
  it('gives a block page\'s lines and blocks, and a map\'s outline', async () => {
    const { app, id, doc } = await withPage([{ type: 'heading', attrs: { level: 1 }, content: [{ type: 'text', text: 'Title' }] }, p('body')]);
    const version = (await app.captureVersion(id, doc, 'first'))!;
    expect(versionLines(version)).toEqual([
      { type: 'heading', text: 'Title' },
      { type: 'paragraph', text: 'body' },
    ]);
    expect(versionBlocks(version)).toEqual(readBlocks(contentFragment(doc)));
    expect(versionIsMap(version)).toBe(false);

    const mapPage = await withPage();
    const map = new MapStore(mapPage.doc);
    map.addChild(map.init('Trip'), { title: 'Packing' });
    const mapVersion = (await mapPage.app.captureVersion(mapPage.id, mapPage.doc, 'first'))!;
    expect(versionIsMap(mapVersion)).toBe(true);
    expect(versionLines(mapVersion)).toEqual([
      { type: 'heading', text: 'Trip' },
      { type: 'paragraph', text: '    Packing' },
    ]);
    map.destroy();
  });

  it('reads a damaged version as empty instead of failing', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const damaged = { id: 1, pageId: 'p', at: 0, title: '', state: new Uint8Array([9, 9, 9]), chars: 3, reason: 'edit' as const };
    expect(versionLines(damaged)).toEqual([]);
    expect(versionBlocks(damaged)).toEqual([]);
    expect(versionIsMap(damaged)).toBe(false);
  });
});

describe('restoreVersion', () => {
  const dateMention = (mentionId: string, reminderAt: number): BlockJson => ({
    type: 'mention',
    attrs: { kind: 'date', id: '2030-01-02', mentionId, label: 'Remind: Jan 2', reminderAt },
  });

  it('keeps the current state as "Before a restore", puts the blocks back with their ids and rescans the page', async () => {
    const { app, id, doc } = await withPage();
    const target = app.createPage(null, 'Linked');
    appendBlocks(contentFragment(doc), [
      { type: 'paragraph', attrs: { id: 'kept000001' }, content: [{ type: 'text', text: 'Old ' }, dateMention('mention001', 5_000)] },
      { type: 'pageBlock', attrs: { pageId: target, kind: 'link' } },
    ]);
    const old = (await app.captureVersion(id, doc, 'first'))!;
    const fragment = contentFragment(doc);
    doc.transact(() => fragment.delete(0, fragment.length));
    appendBlocks(fragment, [p('New text')]);
    app.store.transact(() => {
      app.store.setLinks(id, []);
      app.store.syncReminders(id, []);
    });
    const touched = vi.spyOn(app.store, 'touch');

    await app.restoreVersion(id, old);

    const [before, ...rest] = await app.versions.list(id);
    expect(before.reason).toBe('restore');
    expect(versionLines(before)).toEqual([{ type: 'paragraph', text: 'New text' }]);
    expect(rest).toEqual([old]);
    expect(readBlocks(contentFragment(doc))).toEqual(versionBlocks(old));
    expect(readBlocks(contentFragment(doc))[0].attrs).toEqual({ id: 'kept000001' });
    expect(app.store.getPage(id)!.links).toEqual([target]);
    expect(app.store.allReminders()).toEqual([{ id: 'mention001', at: 5_000, label: 'Remind: Jan 2', pageId: id, firedAt: null, context: 'Old' }]);
    expect(app.index.textOf(id)).toContain('Old Remind: Jan 2');
    expect(touched).toHaveBeenCalledWith(id);
  });

  it('keeps an empty current page too, so the restore can be undone', async () => {
    const { app, id, doc, reasons } = await withPage([p('Once written')]);
    const old = (await app.captureVersion(id, doc, 'first'))!;
    const fragment = contentFragment(doc);
    doc.transact(() => fragment.delete(0, fragment.length));
    await app.versions.deleteFor([id]);
    await app.restoreVersion(id, old);
    expect(await reasons()).toEqual(['restore']);
    expect(versionLines((await app.versions.list(id))[0])).toEqual([]);
    expect(readBlocks(contentFragment(doc))).toEqual([p('Once written')]);
  });

  it('saves no "restore" version when the current state equals the latest', async () => {
    const { app, id, doc, reasons } = await withPage([p('Same')]);
    const old = (await app.captureVersion(id, doc, 'first'))!;
    await app.restoreVersion(id, old);
    expect(await reasons()).toEqual(['first']);
  });

  it('puts a map version back through the map file format and keeps the current map first', async () => {
    const { app, id, doc } = await withPage();
    const map = new MapStore(doc);
    const central = map.init('Trip');
    map.addChild(central, { title: 'Packing' });
    const old = (await app.captureVersion(id, doc, 'first'))!;
    map.updateNode(central, { title: 'Journey' });
    map.addChild(central, { title: 'Tickets' });
    const touched = vi.spyOn(app.store, 'touch');

    await app.restoreVersion(id, old);

    expect(map.ordered().map((node) => node.title)).toEqual(['Trip', 'Packing']);
    const [before] = await app.versions.list(id);
    expect(before.reason).toBe('restore');
    expect(versionLines(before).map((l) => l.text.trim())).toEqual(['Journey', 'Packing', 'Tickets']);
    expect(app.index.textOf(id)).toContain('Trip');
    expect(touched).toHaveBeenCalledWith(id);
    map.destroy();
  });

  it('restores nothing when the current state cannot be kept first', async () => {
    const { app, id, doc } = await withPage([p('Old')]);
    const old = (await app.captureVersion(id, doc, 'first'))!;
    replaceBlocks(contentFragment(doc), [p('Current')]);
    vi.spyOn(app.versions, 'add').mockRejectedValue(new Error('QuotaExceededError'));
    await expect(app.restoreVersion(id, old)).rejects.toThrow(NO_SAFETY_COPY);
    expect(readBlocks(contentFragment(doc))).toEqual([p('Current')]);
  });

  it('refuses a damaged version and leaves the page as it is', async () => {
    const { app, id, doc } = await withPage([p('Current')]);
    const damaged = { id: 1, pageId: id, at: 0, title: '', state: new Uint8Array([9, 9, 9]), chars: 3, reason: 'edit' as const };
    await expect(app.restoreVersion(id, damaged)).rejects.toThrow(DAMAGED_VERSION);
    expect(readBlocks(contentFragment(doc))).toEqual([p('Current')]);
  });
});

describe('the application object', () => {
  it('keeps two "edit" versions and a "close" one of 25 minutes of typing', async () => {
    const { app, id, doc, reasons } = await withPage([p('start')]);
    await app.captureVersion(id, doc, 'first');
    // Only the watcher's clock is faked; storage keeps answering on its own.
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] });
    try {
      const stop = app.watchVersions(id, doc);
      for (let minute = 0; minute < 25; minute++) {
        appendBlocks(contentFragment(doc), [p(`minute ${minute}`)]);
        vi.advanceTimersByTime(60_000);
        // A minute is long enough for a capture to be stored.
        await app.versions.list(id);
      }
      await stop();
    } finally {
      vi.useRealTimers();
    }
    expect(await reasons()).toEqual(['close', 'edit', 'edit', 'first']);
    const [close, second, first] = await app.versions.list(id);
    expect(versionLines(close)).toHaveLength(26);
    expect(versionLines(second).length).toBeLessThan(versionLines(close).length);
    expect(versionLines(first).length).toBeLessThan(versionLines(second).length);
  });

  it('starts version capture with the page watcher and stops it with it', async () => {
    const { app, id, doc } = await withPage([p('text')]);
    let stopped = 0;
    const watch = vi.spyOn(app, 'watchVersions').mockImplementation(() => () => {
      stopped++;
      return Promise.resolve();
    });
    const stop = app.watchPage(id, doc);
    expect(watch).toHaveBeenCalledWith(id, doc);
    expect(stopped).toBe(0);
    stop();
    expect(stopped).toBe(1);
  });

  it('deletes the versions of pages purged for good, and a purge survives the versions failing', async () => {
    const { app, id, doc, release } = await withPage([p('text')]);
    const other = app.createPage(null, 'Other');
    await app.captureVersion(id, doc, 'first');
    await app.versions.add({ pageId: other, at: 1, title: '', state: new Uint8Array([0, 0]), chars: 0, reason: 'edit' });
    release();
    expect(await app.purge([id])).toEqual([id]);
    expect(await app.versions.list(id)).toEqual([]);
    expect(await app.versions.list(other)).toHaveLength(1);

    vi.spyOn(console, 'warn').mockImplementation(() => {});
    vi.spyOn(app.versions, 'deleteFor').mockRejectedValue(new Error('unavailable'));
    expect(await app.purge([other])).toEqual([other]);
    expect(app.store.getPage(other)).toBeUndefined();
  });
});

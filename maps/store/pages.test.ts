import { afterEach, describe, expect, it } from 'vitest';
import * as Y from 'yjs';
import { createMemoryProvider } from '../../core/storage/memoryProvider';
import { DocRegistry } from '../../core/storage/registry';
import { WorkspaceStore } from '../../core/workspace/store';
import { MapStore } from './mapStore';
import { createMapPage, duplicateMapContent, type MapPageApp } from './pages';
import { titles } from './testing';

const opened: DocRegistry[] = [];

function makeApp() {
  const provider = createMemoryProvider();
  const registry = new DocRegistry(provider, 0);
  opened.push(registry);
  const app: MapPageApp = { store: new WorkspaceStore(new Y.Doc()), registry };
  return { app, provider };
}

afterEach(async () => {
  for (const registry of opened.splice(0)) await registry.destroyAll();
});

/** Runs fn on a store over the page's map document. */
function withMap<T>(app: MapPageApp, pageId: string, fn: (store: MapStore) => T): Promise<T> {
  return app.registry.with(`page:${pageId}`, (doc) => {
    const store = new MapStore(doc);
    try {
      return fn(store);
    } finally {
      store.destroy();
    }
  });
}

describe('createMapPage', () => {
  it('creates a map page with its central idea that cannot be undone, and stores it', async () => {
    const { app, provider } = makeApp();
    const parent = app.store.createPage({ title: 'Parent' });
    const first = app.store.createPage({ title: 'First', parentId: parent.id });
    app.store.createPage({ title: 'Last', parentId: parent.id });
    const id = await createMapPage(app, { title: 'Heart', parentId: parent.id, afterId: first.id });
    const page = app.store.getPage(id)!;
    expect(page).toMatchObject({ kind: 'neuralMap', icon: '🧠', title: 'Heart', parentId: parent.id });
    expect(app.store.children(parent.id).map((p) => p.title)).toEqual(['First', 'Heart', 'Last']);
    expect(provider.stored.has(`page:${id}`)).toBe(true);
    await withMap(app, id, (store) => {
      expect(titles(store.ordered())).toEqual(['Heart']);
      expect(store.node(store.centralId)!.size).toBe(4);
    });
  });

  it('gives an untitled map a central idea called "Central idea"', async () => {
    const { app } = makeApp();
    const id = await createMapPage(app);
    expect(app.store.getPage(id)!.title).toBe('');
    await withMap(app, id, (store) => expect(titles(store.ordered())).toEqual(['Central idea']));
  });
});

describe('duplicateMapContent', () => {
  it('copies the map and points page references at the duplicates', async () => {
    const { app } = makeApp();
    const oldMap = await createMapPage(app, { title: 'Map' });
    const notesCopied = app.store.createPage({ title: 'Notes A', parentId: oldMap });
    const notesLeft = app.store.createPage({ title: 'Notes B' });
    const linked = app.store.createPage({ title: 'Linked' });
    const other = app.store.createPage({ title: 'Other' });
    const ids = await withMap(app, oldMap, (store) => {
      const c = store.centralId!;
      const a = store.addChild(c, { title: 'A', pageId: notesCopied.id, linkedPageIds: [linked.id, other.id] })!;
      const b = store.addChild(c, { title: 'B', pageId: notesLeft.id, linkedPageIds: [other.id] })!;
      return { c, a, b };
    });
    const newMap = app.store.createPage({ title: 'Map copy', kind: 'neuralMap' });
    const linkedCopy = 'linkedcopy01';
    const idMap = new Map([
      [oldMap, newMap.id],
      [notesCopied.id, 'notescopy001'],
      [linked.id, linkedCopy],
    ]);
    await duplicateMapContent(app, oldMap, newMap.id, idMap);
    await withMap(app, newMap.id, (store) => {
      expect(titles(store.ordered())).toEqual(['Map', 'A', 'B']);
      expect(store.node(ids.a)).toMatchObject({ pageId: 'notescopy001', linkedPageIds: [linkedCopy, other.id] });
      expect(store.node(ids.b)).toMatchObject({ pageId: null, linkedPageIds: [other.id] });
      expect(store.undo.canUndo()).toBe(false);
    });
    expect(app.store.getPage(newMap.id)!.links).toEqual([linkedCopy, other.id].sort());
    // The original is untouched.
    await withMap(app, oldMap, (store) => expect(store.node(ids.a)!.pageId).toBe(notesCopied.id));
  });

  it('accepts the id map as a plain object', async () => {
    const { app } = makeApp();
    const oldMap = await createMapPage(app, { title: 'Map' });
    await withMap(app, oldMap, (store) => store.addChild(store.centralId!, { title: 'A', linkedPageIds: ['p1'] }));
    const newMap = app.store.createPage({ kind: 'neuralMap' });
    await duplicateMapContent(app, oldMap, newMap.id, { p1: 'p1copy' });
    expect(app.store.getPage(newMap.id)!.links).toEqual(['p1copy']);
  });
});

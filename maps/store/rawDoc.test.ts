import { describe, expect, it } from 'vitest';
import * as Y from 'yjs';
import { exportJSON } from './formats';
import { MapStore } from './mapStore';
import { copyMap, hasMap, ideaOfNotesPage, mapOutline, mapOutlineBlocks, mapSignature, referencesTo } from './rawDoc';
import { makeStore, titles, tree } from './testing';

/** A document whose raw nodes and edges are the given objects, each a nested Y.Map. */
function rawDoc(nodes: Record<string, Record<string, unknown>>, edges: Record<string, Record<string, unknown>> = {}) {
  const doc = new Y.Doc();
  doc.transact(() => {
    for (const [id, f] of Object.entries(nodes)) doc.getMap('nmNodes').set(id, new Y.Map(Object.entries(f)));
    for (const [id, f] of Object.entries(edges)) doc.getMap('nmEdges').set(id, new Y.Map(Object.entries(f)));
  });
  return doc;
}

describe('hasMap', () => {
  it('is true once the document has an idea', () => {
    const { store, doc } = makeStore();
    expect(hasMap(doc)).toBe(false);
    store.init();
    expect(hasMap(doc)).toBe(true);
  });
});

describe('copyMap', () => {
  it('copies the whole map, replacing what the target had, without undo history', () => {
    const a = makeStore();
    const ids = tree(a.store, 'C>A', 'A>A1');
    a.store.addEdge(ids.A, ids.A1, { label: 'x' });
    a.store.setViewport({ x: 3, y: 4, zoom: 2 });
    const target = makeStore();
    tree(target.store, 'C>Old');
    const before = target.doc.getMap('nmNodes').size;
    copyMap(a.doc, target.doc);
    expect(before).toBe(2);
    const copy = new MapStore(target.doc);
    expect(exportJSON(copy, '')).toEqual(exportJSON(a.store, ''));
    // The stores copyMap opened are gone: a change now notifies only the stores still open.
    const counts = { source: 0 };
    (a.doc as unknown as { _observers: Map<string, Set<unknown>> })._observers.get('afterTransaction')?.forEach(() => counts.source++);
    expect(counts.source).toBe(2); // this test's store and its undo manager
  });

  it('destroys both stores when the copy fails', () => {
    const source = new Y.Doc();
    source.getMap('nmNodes').set('a', new Y.Map());
    const target = new Y.Doc();
    target.getArray('nmNodes'); // the name is taken by another type
    expect(() => copyMap(source, target)).toThrow();
    const observers = (source as unknown as { _observers: Map<string, Set<unknown>> })._observers.get('afterTransaction');
    expect(observers?.size ?? 0).toBe(0);
  });
});

describe('referencesTo', () => {
  it('lists the ideas linking to the page, in outline order, with their paths', () => {
    const { store, doc } = makeStore();
    const ids = tree(store, 'C>A', 'A>A1', 'B');
    store.updateNode(ids.A1, { linkedPageIds: ['p'], title: '' });
    store.updateNode(ids.B, { linkedPageIds: ['q', 'p'] });
    expect(referencesTo(doc, 'p')).toEqual([
      { nodeId: ids.A1, path: ['C', 'A', 'Untitled'] },
      { nodeId: ids.B, path: ['B'] },
    ]);
    expect(referencesTo(doc, 'none')).toEqual([]);
  });

  it('finds the idea that owns a notes page, with its path', () => {
    const { store, doc } = makeStore();
    const ids = tree(store, 'C>A', 'A>A1');
    store.updateNode(ids.A1, { pageId: 'notes' });
    expect(ideaOfNotesPage(doc, 'notes')).toEqual({ nodeId: ids.A1, path: ['C', 'A', 'A1'] });
    expect(ideaOfNotesPage(doc, 'other')).toBeNull();
  });
});

describe('mapOutline', () => {
  it('walks the raw tree in sibling order with links, then the ideas caught in a cycle', () => {
    const doc = rawDoc(
      {
        c: { title: 'Centre', order: 'a0' },
        k2: { title: 'Second', order: 'a2', parentId: 'c', pageId: 'notes' },
        k1: { title: 'First', order: 'a1', parentId: 'c', description: 'd' },
        x: { title: 'X', parentId: 'y' },
        y: { title: '', parentId: 'x' },
        lost: { title: 'Lost', parentId: 'missing', order: 'b0' },
      },
      {
        e1: { sourceId: 'k1', targetId: 'k2', label: 'next', directed: true, createdAt: 2 },
        e2: { sourceId: 'c', targetId: 'k1', label: '', directed: false, createdAt: 1 },
      },
    );
    const outline = mapOutline(doc);
    expect(outline.map((e) => [e.id, e.depth])).toEqual([
      ['c', 0], ['k1', 1], ['k2', 1], ['lost', 0], ['x', 0], ['y', 1],
    ]);
    expect(outline[0].links).toEqual([{ title: 'First', label: '' }]);
    expect(outline[1]).toEqual({ id: 'k1', depth: 1, title: 'First', description: 'd', pageId: null, links: [{ title: 'Centre', label: '' }, { title: 'Second', label: 'next' }] });
    expect(outline[2].pageId).toBe('notes');
    expect(outline[2].links).toEqual([]);
    expect(outline[4].links).toEqual([]);
  });
});

describe('mapOutlineBlocks', () => {
  it('turns the outline into heading and paragraph blocks', () => {
    const doc = rawDoc(
      {
        c: { title: 'Centre', order: 'a0', description: '  one\n   two \r\n three ' },
        k: { title: '', order: 'a1', parentId: 'c' },
      },
      { e: { sourceId: 'k', targetId: 'c', label: 'back', directed: true } },
    );
    const text = (t: string) => [{ type: 'text', text: t }];
    expect(mapOutlineBlocks(doc)).toEqual([
      { type: 'heading', attrs: { level: 2 }, content: text('Centre') },
      { type: 'paragraph', content: text('    one two three') },
      { type: 'paragraph', content: text('    Untitled') },
      { type: 'paragraph', content: text('        ↔ Centre (back)') },
    ]);
  });
});

describe('mapSignature', () => {
  it('ignores update times, the viewport and key order, and sees everything else', () => {
    const a = makeStore(1);
    const ids = tree(a.store, 'C>A');
    const b = new Y.Doc();
    Y.applyUpdate(b, Y.encodeStateAsUpdate(a.doc));
    const before = mapSignature(a.doc);
    expect(mapSignature(b)).toBe(before);
    a.store.setViewport({ x: 100, y: 100, zoom: 2 });
    (a.doc.getMap('nmNodes').get(ids.A) as Y.Map<unknown>).set('updatedAt', 999);
    expect(mapSignature(a.doc)).toBe(before);
    a.store.updateNode(ids.A, { title: 'changed' });
    expect(mapSignature(a.doc)).not.toBe(before);
    expect(mapSignature(a.doc).includes('updatedAt')).toBe(false);
    expect(titles(a.store.ordered())).toEqual(['C', 'changed']);
  });

  it('does not change a node stored as a plain value', () => {
    const doc = new Y.Doc();
    doc.getMap('nmNodes').set('a', { title: 'plain', updatedAt: 5 });
    const first = mapSignature(doc);
    expect(mapSignature(doc)).toBe(first);
    expect(doc.getMap('nmNodes').get('a')).toEqual({ title: 'plain', updatedAt: 5 });
  });
});

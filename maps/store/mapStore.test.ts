import { describe, expect, it, vi } from 'vitest';
import * as Y from 'yjs';
import { LOCAL_ORIGIN, MapStore, QUIET_ORIGIN } from './mapStore';
import { exchange, makeStore, REMOTE, titles, tree } from './testing';

const nodesOf = (doc: Y.Doc) => doc.getMap('nmNodes') as Y.Map<Y.Map<unknown>>;

describe('init', () => {
  it('makes a central idea of size 4 at the origin, once, and it cannot be undone', () => {
    const { store, doc } = makeStore();
    const id = store.init('Heart');
    expect(store.init('Other')).toBe(id);
    expect(store.centralId).toBe(id);
    expect(store.node(id)).toMatchObject({ title: 'Heart', size: 4, x: 0, y: 0, parentId: null });
    expect(doc.getMap('nmMeta').toJSON()).toEqual({ schemaVersion: 1, layout: 'free', centralNodeId: id });
    expect(store.undo.canUndo()).toBe(false);
    expect(nodesOf(doc).size).toBe(1);
  });

  it('defaults the title to "Central idea"', () => {
    const { store } = makeStore();
    expect(store.node(store.init())!.title).toBe('Central idea');
  });

  it('picks the first top-level idea of a map without a central one', () => {
    const { store } = makeStore();
    const b = store.addNode({ title: 'B', order: 'a5' });
    store.addNode({ title: 'A', order: 'a1', parentId: b });
    const c = store.addNode({ title: 'C', order: 'a2' });
    expect(store.undo.undoStack.length).toBe(3);
    expect(store.init()).toBe(c);
    expect(store.centralId).toBe(c);
    expect(store.undo.undoStack.length).toBe(3);
  });
});

describe('life cycle', () => {
  it('raises the version and notifies on local and remote changes, once per transaction', () => {
    const { store, doc } = makeStore();
    const other = new Y.Doc();
    const seen: number[] = [];
    const stop = store.subscribe(() => seen.push(store.getVersion()));
    const c = store.init();
    const v1 = store.getVersion();
    expect(v1).toBeGreaterThan(0);
    store.transact(() => {
      store.insertNode({ title: 'a' });
      store.insertNode({ title: 'b' });
    });
    expect(store.getVersion()).toBeGreaterThan(v1);
    exchange(doc, other);
    const before = store.getVersion();
    const remote = new MapStore(other);
    remote.updateNode(c, { title: 'Remote' });
    exchange(doc, other);
    expect(store.getVersion()).toBeGreaterThan(before);
    expect(store.node(c)!.title).toBe('Remote');
    expect(seen.length).toBeGreaterThan(0);
    stop();
    const count = seen.length;
    store.updateNode(c, { title: 'Again' });
    expect(seen.length).toBe(count);
  });

  it('keeps notifying when a listener fails, and returns what a write returns', () => {
    const { store } = makeStore();
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const later = vi.fn();
    store.subscribe(() => {
      throw new Error('broken view');
    });
    store.subscribe(later);
    const c = store.init();
    expect(store.transact(() => store.quietly(() => 42))).toBe(42);
    store.updateNode(c, { title: 'x' });
    expect(later).toHaveBeenCalled();
    expect(error).toHaveBeenCalled();
    error.mockRestore();
  });

  it('ignores changes outside the map, and the viewport', () => {
    const { store, doc } = makeStore();
    store.init();
    const v = store.getVersion();
    doc.getMap('somethingElse').set('a', 1);
    store.setViewport({ x: 10, y: 10, zoom: 1 });
    expect(store.getVersion()).toBe(v);
  });

  it('notifies when an undo step is popped', () => {
    const { store } = makeStore();
    const c = store.init();
    store.updateNode(c, { title: 'X' });
    const listener = vi.fn();
    store.subscribe(listener);
    store.undo.undo();
    expect(listener).toHaveBeenCalled();
    expect(store.undo.canRedo()).toBe(true);
  });

  it.each([
    ['a write', (s: MapStore, c: string) => s.updateNode(c, { title: 'Y' }), [true, false]],
    ['an undo', (s: MapStore) => s.undo.undo(), [true, true]],
    ['a redo', (s: MapStore) => (s.undo.undo(), s.undo.redo()), [true, false]],
    ['clearing the history', (s: MapStore) => s.undo.clear(), [false, false]],
  ] as const)('after %s, the last notification sees the undo history as it stands', (_case, act, [undo, redo]) => {
    const { store } = makeStore();
    const c = store.init();
    store.updateNode(c, { title: 'X' });
    store.updateNode(c, { title: 'Z' }, { merge: false });
    const seen: [boolean, boolean][] = [];
    store.subscribe(() => seen.push([store.undo.canUndo(), store.undo.canRedo()]));
    act(store, c);
    expect(seen.length).toBeGreaterThan(0);
    expect(seen.at(-1)).toEqual([undo, redo]);
    expect([store.undo.canUndo(), store.undo.canRedo()]).toEqual([undo, redo]);
  });

  it('stops observing after destroy', () => {
    const { store, doc } = makeStore();
    const c = store.init();
    const listener = vi.fn();
    store.subscribe(listener);
    store.destroy();
    nodesOf(doc).get(c)!.set('title', 'later');
    expect(listener).not.toHaveBeenCalled();
    expect(store.getVersion()).toBe(store.getVersion());
  });
});

describe('snapshot cache', () => {
  it('builds one snapshot per version and keeps the record of every clean idea', () => {
    const { store, doc } = makeStore();
    const ids = tree(store, 'A', 'B', 'A>A1');
    const first = store.snapshot();
    expect(store.snapshot()).toBe(first);
    store.updateNode(ids.A1, { title: 'changed' });
    const second = store.snapshot();
    expect(second).not.toBe(first);
    expect(second.version).toBeGreaterThan(first.version);
    expect(second.nodes.get(ids.A1)).not.toBe(first.nodes.get(ids.A1));
    expect(second.nodes.get(ids.A1)!.title).toBe('changed');
    for (const id of [ids.C, ids.A, ids.B]) expect(second.nodes.get(id)).toBe(first.nodes.get(id));
    // A remote edit of one idea leaves the others alone too.
    const other = new Y.Doc();
    exchange(doc, other);
    (other.getMap('nmNodes').get(ids.B) as Y.Map<unknown>).set('title', 'remote');
    exchange(doc, other);
    const third = store.snapshot();
    expect(third.nodes.get(ids.B)!.title).toBe('remote');
    expect(third.nodes.get(ids.A1)).toBe(second.nodes.get(ids.A1));
  });

  it('keeps the children lists of untouched parents and puts edited records in place', () => {
    const { store } = makeStore();
    const ids = tree(store, 'A', 'A>A1', 'A>A2', 'B', 'B>B1');
    const first = store.snapshot();
    store.updateNode(ids.A2, { title: 'A2 edited', colour: 'red' });
    const second = store.snapshot();
    expect(second.children.get(ids.B)).toBe(first.children.get(ids.B));
    expect(second.children.get(ids.A)).not.toBe(first.children.get(ids.A));
    expect(titles(store.childrenOf(ids.A))).toEqual(['A1', 'A2 edited']);
    expect(store.childrenOf(ids.A)[1]).toBe(second.nodes.get(ids.A2));
    // A move rebuilds the tree.
    store.reparent(ids.A2, ids.B, { beforeId: ids.B1 });
    expect(titles(store.childrenOf(ids.B))).toEqual(['A2 edited', 'B1']);
    expect(titles(store.childrenOf(ids.A))).toEqual(['A1']);
    expect(store.snapshot().depth.get(ids.A2)).toBe(1);
  });

  it('breaks a cycle afresh when an update time inside it changes', () => {
    const { store, doc, clock } = makeStore(10);
    const ids = tree(store, 'A', 'B');
    const nodes = nodesOf(doc);
    doc.transact(() => {
      nodes.get(ids.A)!.set('parentId', ids.B);
      nodes.get(ids.A)!.set('updatedAt', 20);
      nodes.get(ids.B)!.set('parentId', ids.A);
      nodes.get(ids.B)!.set('updatedAt', 30);
    });
    expect(store.parentOf(ids.B)).toBeNull();
    expect(store.parentOf(ids.A)).toBe(ids.B);
    clock.t = 40;
    store.updateNode(ids.A, { title: 'A later' });
    expect(store.parentOf(ids.A)).toBeNull();
    expect(store.parentOf(ids.B)).toBe(ids.A);
  });

  it('reads every idea afresh after invalidate', () => {
    const { store } = makeStore();
    const ids = tree(store, 'A');
    const first = store.snapshot();
    store.invalidate();
    const second = store.snapshot();
    expect(second).not.toBe(first);
    expect(second.nodes.get(ids.A)).not.toBe(first.nodes.get(ids.A));
    expect(second.nodes.get(ids.A)).toEqual(first.nodes.get(ids.A));
  });

  it('drops a deleted idea from the cache', () => {
    const { store } = makeStore();
    const ids = tree(store, 'A');
    store.snapshot();
    store.deleteNodes([ids.A]);
    expect(store.node(ids.A)).toBeUndefined();
    expect(store.snapshot().nodes.size).toBe(1);
  });

  it('sees its own writes inside an open transaction', () => {
    const { store } = makeStore();
    const c = store.init();
    store.transact(() => {
      store.addChild(c, { title: 'one' });
      store.addChild(c, { title: 'two' });
      store.addChild(c, { title: 'three' });
    });
    expect(titles(store.childrenOf(c))).toEqual(['one', 'two', 'three']);
    expect(new Set(store.childrenOf(c).map((n) => n.order)).size).toBe(3);
    expect(store.undo.undoStack.length).toBe(1);
  });
});

describe('reading the tree', () => {
  it('answers descendants, ancestors, paths, order and hidden ideas', () => {
    const { store } = makeStore();
    const ids = tree(store, 'A', 'A>A1', 'A1>A1a', 'A>A2', 'B');
    expect(titles(store.descendants(ids.A))).toEqual(['A1', 'A1a', 'A2']);
    expect(store.isAncestor(ids.A, ids.A1a)).toBe(true);
    expect(store.isAncestor(ids.A1a, ids.A)).toBe(false);
    expect(store.isAncestor(ids.A, ids.A)).toBe(false);
    expect(titles(store.path(ids.A1a))).toEqual(['A', 'A1', 'A1a']);
    expect(store.path('missing')).toEqual([]);
    expect(titles(store.ordered())).toEqual(['C', 'A', 'A1', 'A1a', 'A2', 'B']);
    store.updateNode(ids.A1, { collapsed: true });
    expect(titles(store.ordered({ visibleOnly: true }))).toEqual(['C', 'A', 'A1', 'A2', 'B']);
    expect(store.isHidden(ids.A1a)).toBe(true);
    expect(store.isHidden(ids.A1)).toBe(false);
    expect(store.parentOf(ids.A1a)).toBe(ids.A1);
    expect(store.childrenOf(null)[0].id).toBe(ids.C);
  });

  it('lists links and neighbours', () => {
    const { store } = makeStore();
    const ids = tree(store, 'A', 'A>A1', 'B');
    const e = store.addEdge(ids.A, ids.B, { label: 'x' })!;
    store.addEdge(ids.A1, ids.A);
    expect(store.edgesOf(ids.A).length).toBe(2);
    expect(store.neighbours(ids.A).sort()).toEqual([ids.A1, ids.B].sort());
    expect(store.neighbours(ids.A1)).toEqual([ids.A]);
    expect(store.edgeBetween(ids.B, ids.A)!.id).toBe(e);
    expect(store.edgeBetween(ids.B, ids.A1)).toBeUndefined();
  });

  it('searches titles, descriptions, tags, categories and extra text, in outline order', () => {
    const { store } = makeStore();
    const ids = tree(store, 'B', 'A');
    store.updateNode(ids.B, { description: 'Heart attack', tags: ['cardio care'] });
    store.updateNode(ids.A, { category: 'Heart', title: 'Anatomy' });
    expect(store.search('HEART')).toEqual([ids.B, ids.A]);
    expect(store.search('heart cardio')).toEqual([ids.B]);
    expect(store.search('  ')).toEqual([]);
    expect(store.search('notes', (n) => (n.id === ids.A ? 'Some notes' : null))).toEqual([ids.A]);
  });

  it('reads the viewport only when valid', () => {
    const { store, doc } = makeStore();
    expect(store.getViewport()).toBeUndefined();
    doc.getMap('nmView').set('viewport', { x: 1, y: 2, zoom: 0 });
    expect(store.getViewport()).toBeUndefined();
    doc.getMap('nmView').set('viewport', { x: 1, y: 2, zoom: 1.5 });
    expect(store.getViewport()).toEqual({ x: 1, y: 2, zoom: 1.5 });
  });
});

describe('inserting ideas', () => {
  it('stores every field, with the given ones, a parent only if it exists, and now as times', () => {
    const { store, doc, clock } = makeStore(5000);
    const c = store.init();
    clock.t = 6000;
    const id = store.addNode({ title: 'T', parentId: 'nope', tags: ['x'], afterId: c, colour: undefined });
    const raw = nodesOf(doc).get(id)!.toJSON();
    expect(Object.keys(raw).sort()).toEqual(
      ['aiUnverified', 'attachments', 'category', 'collapsed', 'colour', 'createdAt', 'description', 'groupId', 'icon', 'linkedPageIds', 'order', 'pageId', 'parentId', 'size', 'source', 'tags', 'title', 'updatedAt', 'width', 'x', 'y'].sort(),
    );
    expect(raw).toMatchObject({ title: 'T', parentId: null, tags: ['x'], colour: null, createdAt: 6000, updatedAt: 6000 });
    expect(id).toHaveLength(10);
  });

  it('does not overwrite an idea whose id is given again', () => {
    const { store } = makeStore();
    const a = store.addNode({ id: 'fixedid001', title: 'first' });
    const b = store.addNode({ id: 'fixedid001', title: 'second' });
    expect(a).toBe('fixedid001');
    expect(b).not.toBe(a);
    expect(store.node(a)!.title).toBe('first');
  });

  it('computes sibling keys after, before, at the end, ignoring the excluded idea', () => {
    const { store } = makeStore();
    const c = store.init();
    const a = store.addChild(c, { title: 'a' })!;
    const b = store.addChild(c, { title: 'b' })!;
    const after = store.addNode({ parentId: c, afterId: a, title: 'after a' });
    const before = store.addNode({ parentId: c, beforeId: a, title: 'before a' });
    const end = store.addNode({ parentId: c, afterId: 'unknown', title: 'end' });
    expect(titles(store.childrenOf(c))).toEqual(['before a', 'a', 'after a', 'b', 'end']);
    const key = store.siblingKey(c, null, null, end);
    expect(key > store.node(b)!.order).toBe(true);
    expect(store.siblingKey('empty')).toBe('a0');
    void before;
    void after;
  });

  it('drops the upper bound when concurrent edits left it below the lower one', () => {
    const { store } = makeStore();
    const c = store.init();
    const a = store.addChild(c, { title: 'a', order: 'a5' })!;
    store.addChild(c, { title: 'b', order: 'a5' });
    // Both keys equal: "after a" has an upper bound equal to the lower one.
    const id = store.addNode({ parentId: c, afterId: a, title: 'x' });
    expect(store.node(id)!.order > 'a5').toBe(true);
  });
});

describe('child and sibling positions', () => {
  it('places the first child of a top-level idea 260 to the right', () => {
    const { store } = makeStore();
    const c = store.init();
    expect(store.childPosition(c)).toEqual({ x: 260, y: 0 });
    expect(store.childPosition('missing')).toEqual({ x: 0, y: 0 });
  });

  it('spreads further children of a top-level idea by the golden angle', () => {
    const { store } = makeStore();
    const c = store.init();
    store.addChild(c);
    store.addChild(c);
    const angle = (2 * 2.399963) % (2 * Math.PI);
    const p = store.childPosition(c);
    expect(p.x).toBeCloseTo(Math.cos(angle) * 300);
    expect(p.y).toBeCloseTo(Math.sin(angle) * 220);
  });

  it('continues outward from a parent, and steps 72 sideways from the last child', () => {
    const { store } = makeStore();
    const c = store.init();
    const a = store.addChild(c, { x: 100, y: 0 })!;
    expect(store.childPosition(a)).toEqual({ x: 360, y: 0 });
    store.addChild(a, { x: 360, y: 0 });
    expect(store.childPosition(a)).toEqual({ x: 360, y: 72 });
  });

  it('uses (1, 0) when an idea stands on its parent', () => {
    const { store } = makeStore();
    const c = store.init();
    const a = store.addChild(c, { x: 0, y: 0 })!;
    expect(store.childPosition(a)).toEqual({ x: 260, y: 0 });
    const s = store.addSibling(a);
    expect(store.node(s)).toMatchObject({ x: 0, y: 72 });
  });

  it('adds a child last, with overridable position', () => {
    const { store } = makeStore();
    const c = store.init();
    store.addChild(c, { title: 'one' });
    const two = store.addChild(c, { title: 'two', x: 5, y: 6 })!;
    expect(titles(store.childrenOf(c))).toEqual(['one', 'two']);
    expect(store.node(two)).toMatchObject({ x: 5, y: 6, parentId: c });
    expect(store.addChild('missing')).toBeUndefined();
  });

  it('adds siblings: a child of the central idea, below a top-level idea, beside a child', () => {
    const { store } = makeStore();
    const c = store.init();
    const first = store.addSibling(c, { title: 'child' });
    expect(store.parentOf(first)).toBe(c);
    const top = store.addNode({ title: 'top', x: 10, y: 20 });
    const after = store.addNode({ title: 'later' });
    const below = store.addSibling(top, { title: 'below' });
    expect(store.node(below)).toMatchObject({ x: 10, y: 110 });
    expect(titles(store.childrenOf(null))).toEqual(['Central idea', 'top', 'below', 'later']);
    const a = store.addChild(c, { title: 'a', x: 100, y: 0 })!;
    store.addChild(c, { title: 'z', x: 0, y: 100 });
    const beside = store.addSibling(a, { title: 'beside' });
    expect(store.node(beside)).toMatchObject({ x: 100, y: 72 });
    expect(titles(store.childrenOf(c))).toEqual(['child', 'a', 'beside', 'z']);
    expect(() => store.addSibling('nope')).toThrow('Unknown node nope');
    void after;
  });
});

describe('updating ideas', () => {
  it('writes only what differs, and then the update time', () => {
    const { store, clock } = makeStore(100);
    const c = store.init('T');
    clock.t = 200;
    const steps = store.undo.undoStack.length;
    store.updateNode(c, { title: 'T', size: 4, category: null, tags: [] });
    expect(store.undo.undoStack.length).toBe(steps);
    expect(store.node(c)!.updatedAt).toBe(100);
    store.updateNode(c, { title: 'New', colour: undefined });
    expect(store.node(c)).toMatchObject({ title: 'New', updatedAt: 200 });
    expect(store.undo.undoStack.length).toBe(steps + 1);
    store.updateNode('missing', { title: 'x' });
  });

  it('clears the suggestion mark on a real text edit, not on a quiet one or another field', () => {
    const { store } = makeStore();
    const c = store.init();
    const a = store.addChild(c, { title: 'AI', source: 'ai', aiUnverified: true })!;
    store.updateNode(a, { title: 'From notes' }, { quiet: true });
    expect(store.node(a)!.aiUnverified).toBe(true);
    store.updateNode(a, { colour: 'red' });
    expect(store.node(a)!.aiUnverified).toBe(true);
    store.updateNode(a, { title: 'Checked', aiUnverified: true });
    expect(store.node(a)!.aiUnverified).toBe(true);
    store.updateNode(a, { description: 'Edited' });
    expect(store.node(a)!.aiUnverified).toBe(false);
  });

  it('sets rounded positions without touching update times', () => {
    const { store, clock } = makeStore(1);
    const ids = tree(store, 'A');
    clock.t = 99;
    store.setPositions({ [ids.A]: { x: 1.26, y: -3.04 }, missing: { x: 1, y: 1 }, [ids.C]: { x: NaN, y: 4 } });
    expect(store.node(ids.A)).toMatchObject({ x: 1.3, y: -3, updatedAt: 1 });
    expect(store.node(ids.C)).toMatchObject({ x: 0, y: 0 });
    store.setPositions(new Map([[ids.C, { x: 7, y: 8 }]]));
    expect(store.node(ids.C)).toMatchObject({ x: 7, y: 8 });
  });
});

describe('moving ideas', () => {
  it('refuses moves under a descendant, under itself, of the central idea, and to missing ideas', () => {
    const { store } = makeStore();
    const ids = tree(store, 'A', 'A>A1', 'A1>A1a', 'B');
    expect(store.canReparent(ids.A, ids.A1a)).toBe(false);
    expect(store.reparent(ids.A, ids.A1a)).toBe(false);
    expect(store.canReparent(ids.A, ids.A)).toBe(false);
    expect(store.canReparent(ids.C, ids.B)).toBe(false);
    expect(store.canReparent(ids.A, 'missing')).toBe(false);
    expect(store.canReparent('missing', null)).toBe(false);
    expect(store.canReparent(ids.A1a, null)).toBe(true);
    expect(store.canReparent(ids.A1a, ids.B)).toBe(true);
  });

  it('moves an idea with its branch, and the central idea to the top level without writing', () => {
    const { store, clock } = makeStore(1);
    const ids = tree(store, 'A', 'A>A1', 'B', 'B>B1');
    const v = store.getVersion();
    expect(store.reparent(ids.C, null)).toBe(true);
    expect(store.getVersion()).toBe(v);
    clock.t = 50;
    expect(store.reparent(ids.A, ids.B, { beforeId: ids.B1 })).toBe(true);
    expect(titles(store.childrenOf(ids.B))).toEqual(['A', 'B1']);
    expect(store.node(ids.A)!.updatedAt).toBe(50);
    expect(store.parentOf(ids.A1)).toBe(ids.A);
  });

  it('indents under the idea before, after its last child, expanding it quietly', () => {
    const { store } = makeStore();
    const ids = tree(store, 'A', 'A>A1', 'B');
    store.updateNode(ids.A, { collapsed: true });
    expect(store.indent(ids.A)).toBe(true); // under the central idea
    expect(store.parentOf(ids.A)).toBe(ids.C);
    expect(store.indent(ids.C)).toBe(false);
    expect(store.indent(ids.B)).toBe(true); // B was after A?
    expect(store.parentOf(ids.B)).toBe(ids.C);
    const steps = store.undo.undoStack.length;
    expect(store.indent(ids.B)).toBe(true);
    expect(store.parentOf(ids.B)).toBe(ids.A);
    expect(titles(store.childrenOf(ids.A))).toEqual(['A1', 'B']);
    expect(store.node(ids.A)!.collapsed).toBe(false);
    expect(store.undo.undoStack.length).toBe(steps + 1);
    store.undo.undo();
    expect(store.parentOf(ids.B)).toBe(ids.C);
    expect(store.node(ids.A)!.collapsed).toBe(false); // the quiet expansion stays
    expect(store.indent(store.childrenOf(ids.C)[0].id)).toBe(false);
  });

  it('outdents right after the old parent', () => {
    const { store } = makeStore();
    const ids = tree(store, 'A', 'A>A1', 'A1>A1a', 'A>A2');
    expect(store.outdent(ids.A1a)).toBe(true);
    expect(titles(store.childrenOf(ids.A))).toEqual(['A1', 'A1a', 'A2']);
    expect(store.outdent(ids.A)).toBe(false);
  });

  it('moves among siblings, never before the central idea', () => {
    const { store } = makeStore();
    const ids = tree(store, 'A', 'B', 'C>X', 'C>Y', 'C>Z');
    expect(store.moveAmongSiblings(ids.Z, -2)).toBe(true);
    expect(titles(store.childrenOf(ids.C))).toEqual(['Z', 'X', 'Y']);
    expect(store.moveAmongSiblings(ids.Z, 1)).toBe(true);
    expect(titles(store.childrenOf(ids.C))).toEqual(['X', 'Z', 'Y']);
    expect(store.moveAmongSiblings(ids.Y, 1)).toBe(false);
    expect(store.moveAmongSiblings(ids.X, -1)).toBe(false);
    expect(store.moveAmongSiblings(ids.A, -1)).toBe(false);
    expect(store.moveAmongSiblings(ids.C, 1)).toBe(false);
    expect(store.moveAmongSiblings(ids.B, -1)).toBe(true);
    expect(titles(store.childrenOf(null))).toEqual(['C', 'B', 'A']);
  });
});

describe('deleting ideas', () => {
  it('ignores the central idea and missing ids', () => {
    const { store } = makeStore();
    const ids = tree(store, 'C>A');
    const steps = store.undo.undoStack.length;
    expect(store.deleteNodes([ids.C, 'missing'])).toEqual([]);
    expect(store.node(ids.C)).toBeDefined();
    expect(store.undo.undoStack.length).toBe(steps);
  });

  it('removes a branch with its links in one step', () => {
    const { store, doc } = makeStore();
    const ids = tree(store, 'C>A', 'A>A1', 'A1>A1a', 'C>B');
    store.addEdge(ids.A1a, ids.B);
    store.addEdge(ids.C, ids.B);
    doc.getMap('nmEdges').set('dangling', new Y.Map<unknown>([['sourceId', ids.A1], ['targetId', 'gone']]));
    const removed = store.deleteNodes([ids.A, ids.A1]);
    expect(removed.sort()).toEqual([ids.A, ids.A1, ids.A1a].sort());
    expect(titles(store.ordered())).toEqual(['C', 'B']);
    expect(doc.getMap('nmEdges').size).toBe(1);
    store.undo.undo();
    expect(titles(store.ordered())).toEqual(['C', 'A', 'A1', 'A1a', 'B']);
  });

  it('lifts the children, in order, to the deleted idea’s place', () => {
    const { store } = makeStore();
    const ids = tree(store, 'C>A', 'C>B', 'B>B1', 'B>B2', 'B>B3', 'C>D');
    store.setPositions({ [ids.B]: { x: 500, y: 40 }, [ids.B2]: { x: 500, y: 40 } });
    const b = store.node(ids.B)!;
    expect(store.deleteNodes([ids.B], 'lift')).toEqual([ids.B]);
    expect(titles(store.childrenOf(ids.C))).toEqual(['A', 'B1', 'B2', 'B3', 'D']);
    expect(store.node(ids.B2)).toMatchObject({ x: b.x + 20, y: b.y });
  });

  it('lifts through several deleted levels', () => {
    const { store } = makeStore();
    const ids = tree(store, 'C>A', 'A>A1', 'A1>x', 'A1>y', 'A>A2');
    store.deleteNodes([ids.A1, ids.A], 'lift');
    expect(titles(store.childrenOf(ids.C))).toEqual(['x', 'y', 'A2']);
    const other = tree(makeStore().store, 'C>A', 'A>A1', 'A1>x', 'A1>y', 'A>A2');
    void other;
  });

  it('lifts when the parent is deleted before its child', () => {
    const { store } = makeStore();
    const ids = tree(store, 'C>A', 'A>A1', 'A1>x', 'A1>y', 'A>A2');
    store.deleteNodes([ids.A, ids.A1], 'lift');
    expect(titles(store.childrenOf(ids.C))).toEqual(['x', 'y', 'A2']);
  });
});

describe('duplicating', () => {
  it('copies a branch with inner links after its source, without notes pages', () => {
    const { store } = makeStore();
    const ids = tree(store, 'C>A', 'A>A1', 'A1>A1a', 'A>A2', 'C>B');
    store.updateNode(ids.A1, { pageId: 'notes', tags: ['t'], x: 10, y: 20 });
    store.addEdge(ids.A1a, ids.A2, { label: 'inner', directed: true, strength: 4 });
    store.addEdge(ids.A1a, ids.B, { label: 'outer' });
    const copy = store.duplicate(ids.A)!;
    expect(titles(store.childrenOf(ids.C))).toEqual(['A', 'A', 'B']);
    expect(titles(store.descendants(copy))).toEqual(['A1', 'A1a', 'A2']);
    const a1copy = store.childrenOf(copy)[0];
    expect(a1copy).toMatchObject({ pageId: null, tags: ['t'], x: 50, y: 60 });
    const edges = [...store.snapshot().edges.values()];
    expect(edges.length).toBe(3);
    const copied = edges.find((e) => e.label === 'inner' && e.sourceId !== ids.A1a)!;
    expect(copied).toMatchObject({ directed: true, strength: 4 });
    expect(store.duplicate('missing')).toBeUndefined();
  });

  it('copies the central idea as its last child, size 3, titled "(copy)"', () => {
    const { store } = makeStore();
    const ids = tree(store, 'C>A');
    const copy = store.duplicate(ids.C, { x: 5, y: 5 })!;
    expect(store.parentOf(copy)).toBe(ids.C);
    expect(store.node(copy)).toMatchObject({ title: 'C (copy)', size: 3, x: 5, y: 5 });
    expect(titles(store.childrenOf(ids.C))).toEqual(['A', 'C (copy)']);
    expect(titles(store.descendants(copy))).toEqual(['A']);
  });
});

describe('links', () => {
  it('refuses self links, missing ends and a second link between the same ideas', () => {
    const { store } = makeStore();
    const ids = tree(store, 'A', 'B');
    expect(store.addEdge(ids.A, ids.A)).toBeUndefined();
    expect(store.addEdge(ids.A, 'missing')).toBeUndefined();
    const e = store.addEdge(ids.A, ids.B)!;
    expect(store.addEdge(ids.B, ids.A)).toBeUndefined();
    expect(store.snapshot().edges.get(e)).toMatchObject({ label: '', directed: false, strength: 2 });
  });

  it('updates with strength rounded and clamped, reverses and deletes', () => {
    const { store } = makeStore();
    const ids = tree(store, 'A', 'B');
    const e = store.addEdge(ids.A, ids.B)!;
    store.updateEdge(e, { strength: 7.4, label: 'x' });
    expect(store.snapshot().edges.get(e)).toMatchObject({ strength: 5, label: 'x' });
    store.updateEdge(e, { strength: 2.6 });
    expect(store.snapshot().edges.get(e)!.strength).toBe(3);
    store.updateEdge(e, { strength: NaN });
    expect(store.snapshot().edges.get(e)!.strength).toBe(3);
    store.reverseEdge(e);
    expect(store.snapshot().edges.get(e)).toMatchObject({ sourceId: ids.B, targetId: ids.A });
    store.deleteEdges([e, 'missing']);
    expect(store.snapshot().edges.size).toBe(0);
  });

  it('keeps a given edge id only when it is free', () => {
    const { store } = makeStore();
    const ids = tree(store, 'A', 'B', 'D');
    const first = store.transact(() => store.insertEdge(ids.A, ids.B, { id: 'edge000001' }));
    const second = store.transact(() => store.insertEdge(ids.A, ids.D, { id: 'edge000001' }));
    expect(first).toBe('edge000001');
    expect(second).not.toBe(first);
  });
});

describe('groups', () => {
  it('creates, fills, renames and deletes a group', () => {
    const { store } = makeStore();
    const ids = tree(store, 'A', 'B');
    const g = store.addGroup('Risks', [ids.A, 'missing'], 'red');
    expect(store.snapshot().groups.get(g)).toEqual({ id: g, label: 'Risks', colour: 'red' });
    expect(store.node(ids.A)!.groupId).toBe(g);
    store.updateGroup(g, { label: 'Dangers' });
    expect(store.snapshot().groups.get(g)!.label).toBe('Dangers');
    store.setGroup([ids.B], g);
    expect(store.node(ids.B)!.groupId).toBe(g);
    store.setGroup([ids.B], 'nothing');
    expect(store.node(ids.B)!.groupId).toBeNull();
    store.deleteGroup(g);
    expect(store.snapshot().groups.size).toBe(0);
    expect(store.node(ids.A)!.groupId).toBeNull();
  });
});

describe('layout and viewport', () => {
  it('writes the layout only when it changes', () => {
    const { store } = makeStore();
    store.init();
    const steps = store.undo.undoStack.length;
    store.setLayout('free');
    expect(store.undo.undoStack.length).toBe(steps);
    store.setLayout('radial');
    expect(store.snapshot().meta.layout).toBe('radial');
    store.setLayout('nonsense' as never);
    expect(store.snapshot().meta.layout).toBe('radial');
  });

  it('stores the viewport quietly, rounded, ignoring small moves', () => {
    const { store, doc } = makeStore();
    store.setViewport({ x: 10.4, y: -3.6, zoom: 1.23456 });
    expect(doc.getMap('nmView').get('viewport')).toEqual({ x: 10, y: -4, zoom: 1.235 });
    const stored = doc.getMap('nmView').get('viewport');
    store.setViewport({ x: 10.3, y: -4.2, zoom: 1.2351 });
    expect(doc.getMap('nmView').get('viewport')).toBe(stored);
    store.setViewport({ x: 11, y: -4, zoom: 1.235 });
    expect(store.getViewport()).toEqual({ x: 11, y: -4, zoom: 1.235 });
    store.setViewport({ x: 1, y: 1, zoom: -1 });
    expect(store.getViewport()!.zoom).toBe(1.235);
    expect(store.undo.canUndo()).toBe(false);
  });
});

describe('undo', () => {
  it('makes each write one step and joins merged writes', () => {
    const { store } = makeStore();
    const c = store.init('T');
    store.updateNode(c, { title: 'T1' });
    store.updateNode(c, { title: 'T12' }, { merge: true });
    store.updateNode(c, { title: 'T123' }, { merge: true });
    store.updateNode(c, { colour: 'red' });
    store.undo.undo();
    expect(store.node(c)!.colour).toBeNull();
    store.undo.undo(); // both merged edits at once; a plain write before them stays its own step
    expect(store.node(c)!.title).toBe('T1');
    store.undo.undo();
    expect(store.node(c)!.title).toBe('T');
    expect(store.undo.canUndo()).toBe(false);
    store.undo.redo();
    expect(store.node(c)!.title).toBe('T1');
  });

  it('never undoes quiet writes', () => {
    const { store } = makeStore();
    const c = store.init('T');
    store.updateNode(c, { title: 'quiet' }, { quiet: true });
    expect(store.undo.canUndo()).toBe(false);
    store.quietly(() => store.insertNode({ title: 'housekeeping' }));
    expect(store.undo.canUndo()).toBe(false);
  });

  it('uses the two origins', () => {
    const { store, doc } = makeStore();
    const origins: unknown[] = [];
    doc.on('afterTransaction', (tr: Y.Transaction) => origins.push(tr.origin));
    store.init();
    store.addNode({ title: 'x' });
    expect(origins).toEqual([QUIET_ORIGIN, LOCAL_ORIGIN]);
  });

  it('keeps only the last 100 of 101 separate edits', () => {
    const { store } = makeStore();
    const c = store.init('0');
    for (let i = 1; i <= 101; i++) store.updateNode(c, { title: String(i) });
    expect(store.undo.undoStack.length).toBe(100);
    while (store.undo.canUndo()) store.undo.undo();
    expect(store.node(c)!.title).toBe('1');
  });

  it('keeps as many steps as told', () => {
    const { store } = makeStore(1, 3);
    const c = store.init('0');
    for (let i = 1; i <= 5; i++) store.updateNode(c, { title: String(i) });
    expect(store.undo.undoStack.length).toBe(3);
  });

  it('never undoes a remote change', () => {
    const a = makeStore();
    const c = a.store.init('T');
    const b = new Y.Doc();
    exchange(a.doc, b);
    const remote = new MapStore(b);
    a.store.updateNode(c, { colour: 'blue' });
    remote.updateNode(c, { title: 'From the other peer' });
    exchange(a.doc, b);
    expect(a.store.node(c)).toMatchObject({ title: 'From the other peer', colour: 'blue' });
    expect(a.store.undo.undoStack.length).toBe(1);
    a.store.undo.undo();
    expect(a.store.node(c)).toMatchObject({ title: 'From the other peer', colour: null });
    expect(a.store.undo.canUndo()).toBe(false);
  });

  it('does not overwrite a later remote edit of the same field when undoing', () => {
    const a = makeStore();
    const c = a.store.init('T');
    const b = new Y.Doc();
    exchange(a.doc, b);
    const remote = new MapStore(b);
    a.store.updateNode(c, { title: 'Local' });
    exchange(a.doc, b);
    remote.updateNode(c, { title: 'Remote after' });
    exchange(a.doc, b);
    a.store.undo.undo();
    expect(a.store.node(c)!.title).toBe('Remote after');
  });
});

describe('concurrent edits', () => {
  it('resolves a cycle made by concurrent moves the same on both peers, without writing', () => {
    const a = makeStore(1000);
    const ids = tree(a.store, 'C>A', 'C>B');
    const docB = new Y.Doc();
    exchange(a.doc, docB);
    const clockB = { t: 1000 };
    const b = new MapStore(docB, { now: () => clockB.t });
    a.clock.t = 2000;
    a.store.reparent(ids.A, ids.B);
    clockB.t = 3000;
    b.reparent(ids.B, ids.A);
    exchange(a.doc, docB);
    const sa = a.store.snapshot();
    const sb = b.snapshot();
    expect(Object.fromEntries(sa.parentOf)).toEqual(Object.fromEntries(sb.parentOf));
    // B moved later, so B is the one made top-level; A stays under B.
    expect(sa.parentOf.get(ids.B)).toBeNull();
    expect(sa.parentOf.get(ids.A)).toBe(ids.B);
    expect(titles(a.store.ordered())).toEqual(titles(b.ordered()));
    expect(a.store.node(ids.B)!.parentId).toBe(ids.A); // the stored value is left alone
  });

  it('makes an idea whose parent was deleted elsewhere top-level, the same on both peers', () => {
    const a = makeStore();
    const ids = tree(a.store, 'C>A');
    const docB = new Y.Doc();
    exchange(a.doc, docB);
    const b = new MapStore(docB);
    const child = b.addChild(ids.A, { title: 'late child' })!;
    a.store.deleteNodes([ids.A]);
    exchange(a.doc, docB);
    expect(a.store.parentOf(child)).toBeNull();
    expect(b.parentOf(child)).toBeNull();
    expect(titles(a.store.childrenOf(null))).toEqual(['C', 'late child']);
    expect(titles(b.childrenOf(null))).toEqual(['C', 'late child']);
  });

  it('orders two ideas given the same key by id on both peers', () => {
    const a = makeStore();
    const c = a.store.init();
    const docB = new Y.Doc();
    exchange(a.doc, docB);
    const b = new MapStore(docB);
    const x = a.store.addChild(c, { title: 'x' })!;
    const y = b.addChild(c, { title: 'y' })!;
    exchange(a.doc, docB);
    expect(a.store.node(x)!.order).toBe(b.node(y)!.order);
    const expected = [x, y].sort();
    expect(a.store.childrenOf(c).map((n) => n.id)).toEqual(expected);
    expect(b.childrenOf(c).map((n) => n.id)).toEqual(expected);
  });

  it('counts a remote update as a change', () => {
    const a = makeStore();
    const b = new Y.Doc();
    const listener = vi.fn();
    a.store.subscribe(listener);
    b.getMap('nmMeta').set('layout', 'force');
    exchange(a.doc, b);
    expect(listener).toHaveBeenCalledTimes(1);
    expect(a.store.snapshot().meta.layout).toBe('force');
    void REMOTE;
  });
});

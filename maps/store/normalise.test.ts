import { describe, expect, it } from 'vitest';
import * as Y from 'yjs';
import { buildSnapshot, effectiveParents, mapFields, preOrder, readEdge, readGroup, readNode, readStrength, readViewport } from './normalise';
import type { MapNode } from '../types';

/** A document whose raw node entries are the given objects, each stored as a nested Y.Map. */
function docWith(nodes: Record<string, Record<string, unknown>>, meta: Record<string, unknown> = {}, edges: Record<string, Record<string, unknown>> = {}) {
  const doc = new Y.Doc();
  doc.transact(() => {
    for (const [id, fields] of Object.entries(nodes)) doc.getMap('nmNodes').set(id, new Y.Map(Object.entries(fields)));
    for (const [id, fields] of Object.entries(edges)) doc.getMap('nmEdges').set(id, new Y.Map(Object.entries(fields)));
    for (const [k, v] of Object.entries(meta)) doc.getMap('nmMeta').set(k, v);
  });
  return doc;
}

/** A nested Y.Map inside a document (a map that is not part of a document reads nothing). */
function entry(fields: Record<string, unknown> | [string, unknown][]): Y.Map<unknown> {
  const doc = new Y.Doc();
  const map = new Y.Map<unknown>(Array.isArray(fields) ? fields : Object.entries(fields));
  doc.getMap('holder').set('e', map);
  return map;
}

const snap = (doc: Y.Doc) => buildSnapshot(mapFields(doc), 0);
const ids = (nodes: readonly MapNode[] | undefined) => (nodes ?? []).map((n) => n.id);

describe('reading a node', () => {
  it('gives every default for an empty entry', () => {
    expect(readNode('n1', entry({}))).toEqual({
      id: 'n1', parentId: null, order: 'a0', title: '', description: '', category: null, colour: null, icon: null,
      tags: [], size: 2, x: 0, y: 0, width: null, collapsed: false, groupId: null, pageId: null, linkedPageIds: [],
      attachments: [], source: 'user', aiUnverified: false, createdAt: 0, updatedAt: 0,
    });
  });

  it.each([
    ['size 5', { size: 5 }, 'size', 2],
    ['size "3"', { size: '3' }, 'size', 2],
    ['size 4', { size: 4 }, 'size', 4],
    ['a number title', { title: 12 }, 'title', '12'],
    ['an object title', { title: { a: 1 } }, 'title', ''],
    ['a numeric order', { order: 5 }, 'order', '5'],
    ['an empty order', { order: '' }, 'order', 'a0'],
    ['a null order', { order: null }, 'order', 'a0'],
    ['an empty parent', { parentId: '' }, 'parentId', null],
    ['an empty category', { category: '' }, 'category', null],
    ['mixed tags', { tags: ['a', 1, null, 'b'] }, 'tags', ['a', 'b']],
    ['tags not a list', { tags: 'a b' }, 'tags', []],
    ['an infinite x', { x: Infinity }, 'x', 0],
    ['a string y', { y: '4' }, 'y', 0],
    ['width 0', { width: 0 }, 'width', null],
    ['width 180', { width: 180 }, 'width', 180],
    ['collapsed 1', { collapsed: 1 }, 'collapsed', true],
    ['source "ai"', { source: 'ai' }, 'source', 'ai'],
    ['source "AI"', { source: 'AI' }, 'source', 'user'],
    ['aiUnverified "yes"', { aiUnverified: 'yes' }, 'aiUnverified', true],
    ['createdAt NaN', { createdAt: NaN }, 'createdAt', 0],
  ])('reads %s', (_name, fields, key, expected) => {
    expect(readNode('n', entry(fields))[key as keyof MapNode]).toEqual(expected);
  });

  it('keeps attachments with a string src and cleans their fields', () => {
    const attachments = [
      { src: 'a.png', name: 'A', size: 10, type: 'image/png' },
      { src: 'b.pdf', name: 3, size: '10', type: 4 },
      { src: 'c' },
      { name: 'no src' },
      'text',
      null,
    ];
    expect(readNode('n', entry([['attachments', attachments]])).attachments).toEqual([
      { src: 'a.png', name: 'A', size: 10, type: 'image/png' },
      { src: 'b.pdf', name: '3' },
      { src: 'c', name: 'Attachment' },
    ]);
  });

  it('reads a plain-object entry and reads anything else as empty', () => {
    expect(readNode('n', { title: 'T', size: 3 }).title).toBe('T');
    expect(readNode('n', 42).title).toBe('');
  });
});

describe('reading links, groups and the viewport', () => {
  it.each([
    [undefined, 2],
    ['abc', 2],
    [0, 2],
    [7, 5],
    [2.6, 3],
    ['3', 3],
    [-4, 1],
    [null, 2],
  ])('strength %j reads as %d', (value, expected) => {
    expect(readStrength(value)).toBe(expected);
  });

  it('drops a link whose ends are not strings', () => {
    expect(readEdge('e', entry([['sourceId', 'a'], ['targetId', 3]]))).toBeNull();
    expect(readEdge('e', entry([['sourceId', 'a'], ['targetId', 'b'], ['label', 5], ['directed', 1]]))).toEqual({
      id: 'e', sourceId: 'a', targetId: 'b', label: '5', directed: true, strength: 2, createdAt: 0,
    });
  });

  it('reads a group label as text', () => {
    expect(readGroup('g', entry([['label', 7]]))).toEqual({ id: 'g', label: '7', colour: null });
    expect(readGroup('g', entry([['colour', 'blue']]))).toEqual({ id: 'g', label: '', colour: 'blue' });
  });

  it.each([
    [{ x: 1, y: 2, zoom: 1 }, true],
    [{ x: 1, y: 2, zoom: 0 }, false],
    [{ x: NaN, y: 2, zoom: 1 }, false],
    [{ x: 1, y: 2 }, false],
    [null, false],
  ])('viewport %j is valid: %s', (value, valid) => {
    expect(readViewport(value) !== undefined).toBe(valid);
  });
});

describe('the tree', () => {
  it('makes self-parents, missing parents and the central node top-level, the central one first', () => {
    const doc = docWith(
      {
        c: { order: 'a5', parentId: 'x' },
        a: { order: 'a1', parentId: 'a' },
        b: { order: 'a2', parentId: 'gone' },
        k: { order: 'a0', parentId: 'a' },
      },
      { centralNodeId: 'c' },
    );
    const s = snap(doc);
    expect(ids(s.children.get(null))).toEqual(['c', 'a', 'b']);
    expect(s.parentOf.get('c')).toBeNull();
    expect(s.parentOf.get('k')).toBe('a');
    expect(s.depth.get('k')).toBe(1);
    expect(s.meta).toEqual({ schemaVersion: 1, centralNodeId: 'c', layout: 'free' });
  });

  it('orders equal keys by id', () => {
    const s = snap(docWith({ b: { order: 'a1' }, a: { order: 'a1' }, c: { order: 'a0' } }));
    expect(ids(s.children.get(null))).toEqual(['c', 'a', 'b']);
  });

  it('breaks a two-node cycle at the later updatedAt', () => {
    const s = snap(docWith({ a: { parentId: 'b', updatedAt: 5 }, b: { parentId: 'a', updatedAt: 9 } }));
    expect(s.parentOf.get('b')).toBeNull();
    expect(s.parentOf.get('a')).toBe('b');
  });

  it('breaks a tie at the greater id', () => {
    const s = snap(docWith({ a: { parentId: 'b', updatedAt: 5 }, b: { parentId: 'a', updatedAt: 5 } }));
    expect(s.parentOf.get('b')).toBeNull();
  });

  it('breaks a longer cycle the same whatever node the walk starts from', () => {
    const nodes: Record<string, Record<string, unknown>> = {
      t: { parentId: 'c2' }, // a tail hanging off the cycle
      c1: { parentId: 'c3', updatedAt: 1 },
      c2: { parentId: 'c1', updatedAt: 7 },
      c3: { parentId: 'c2', updatedAt: 3 },
    };
    const records = new Map(Object.entries(nodes).map(([id, f]) => [id, readNode(id, f)]));
    const orders = [['t', 'c1', 'c2', 'c3'], ['c3', 'c2', 'c1', 't'], ['c1', 't', 'c3', 'c2']];
    for (const order of orders) {
      const parents = effectiveParents(new Map(order.map((id) => [id, records.get(id)!])), null);
      expect(Object.fromEntries(parents)).toEqual({ t: 'c2', c1: 'c3', c2: null, c3: 'c2' });
    }
  });

  it('walks a deep chain without recursion and in pre-order', () => {
    const nodes: Record<string, Record<string, unknown>> = {};
    for (let i = 0; i < 5000; i++) nodes[`n${i}`] = i === 0 ? {} : { parentId: `n${i - 1}` };
    const s = snap(docWith(nodes));
    expect(s.depth.get('n4999')).toBe(4999);
    expect(preOrder(s).length).toBe(5000);
  });

  it('keeps only links whose ends exist and differ', () => {
    const s = snap(
      docWith({ a: {}, b: {} }, {}, {
        ok: { sourceId: 'a', targetId: 'b' },
        self: { sourceId: 'a', targetId: 'a' },
        missing: { sourceId: 'a', targetId: 'z' },
      }),
    );
    expect([...s.edges.keys()]).toEqual(['ok']);
  });

  it('gives a central id only when it names a node, and the stored layout', () => {
    const s = snap(docWith({ a: {} }, { centralNodeId: 'zz', layout: 'radial', schemaVersion: '1' }));
    expect(s.meta).toEqual({ schemaVersion: 1, centralNodeId: null, layout: 'radial' });
  });
});

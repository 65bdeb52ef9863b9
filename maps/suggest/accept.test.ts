import { describe, expect, it } from 'vitest';
import { makeStore, tree } from '../store/testing';
import { acceptedMessage, acceptProposal, toggleRow } from './accept';
import { ghostId, placeGhosts, ROOT } from './ghosts';
import type { Proposal, ProposedNode } from './proposal';

const node = (key: string, title: string, parent: ProposedNode['parent']): ProposedNode => ({ key, title, parent });
const proposal = (nodes: ProposedNode[], links: Proposal['links'] = [], fromAI = true): Proposal => ({ kind: 'generate', title: 't', nodes, links, note: '', fromAI });

describe('keeping and rejecting rows', () => {
  const p = proposal(
    [node('a', 'A', { existing: 'x' }), node('a1', 'A1', { proposed: 'a' }), node('a11', 'A11', { proposed: 'a1' }), node('b', 'B', { existing: 'x' })],
    [{ key: 'l', source: 'p:a11', target: 'x' }],
  );
  it.each<[string, string[], string, string[]]>([
    ['rejecting a branch rejects what hangs from it and its links', [], 'a', ['a', 'a1', 'a11', 'l']],
    ['rejecting a leaf rejects only it and its links', [], 'a11', ['a11', 'l']],
    ['keeping a sub-idea keeps the ideas above it', ['a', 'a1', 'a11', 'l'], 'a11', ['l']],
    ['keeping a link keeps its proposed end and that end’s parents', ['a', 'a1', 'a11', 'l'], 'l', []],
    ['rejecting a link leaves its ends', [], 'l', ['l']],
  ])('%s', (_name, before, key, after) => {
    expect([...toggleRow(p, new Set(before), key)].sort()).toEqual(after.sort());
  });
});

describe('accepting a proposal', () => {
  it('adds the kept ideas under their parents in one undo step, marked as suggested, skipping what hangs from a rejected idea', () => {
    const { store } = makeStore();
    const ids = tree(store, 'C>Topic');
    const p = proposal([node('a', 'A', { existing: ids.Topic }), node('a1', 'A1', { proposed: 'a' }), node('b', 'B', { existing: ids.Topic }), node('b1', 'B1', { proposed: 'b' })]);
    const before = store.snapshot().nodes.size;
    const accepted = acceptProposal(store, p, new Set(['b']), new Map([[ghostId('a'), { x: 500, y: 40 }]]));
    expect(accepted.ideas.map((id) => store.node(id)!.title)).toEqual(['A', 'A1']);
    const a = store.node(accepted.ideas[0])!;
    expect([a.source, a.aiUnverified, store.parentOf(a.id), a.x, a.y]).toEqual(['ai', true, ids.Topic, 500, 40]);
    expect(store.parentOf(accepted.ideas[1])).toBe(a.id);
    store.undo.undo();
    expect(store.snapshot().nodes.size).toBe(before);
  });

  it('adds links between existing and new ideas once, and says what it added', () => {
    const { store } = makeStore();
    const ids = tree(store, 'C>One', 'C>Two', 'C>Three');
    store.addEdge(ids.One, ids.Three);
    const p = proposal(
      [node('n', 'New', { existing: ids.Two })],
      [
        { key: 'l1', source: ids.One, target: ids.Two, label: 'related' },
        { key: 'l2', source: ids.Three, target: ids.One },
        { key: 'l3', source: 'p:n', target: ids.One },
      ],
      false,
    );
    const accepted = acceptProposal(store, p, new Set(), new Map());
    expect(accepted.links).toHaveLength(2);
    expect(store.edgeBetween(ids.One, ids.Two)?.label).toBe('related');
    const made = store.node(accepted.ideas[0])!;
    expect([made.source, made.aiUnverified]).toEqual(['user', false]);
    expect(store.edgeBetween(made.id, ids.One)).toBeDefined();
    expect(acceptedMessage(p, accepted)).toBe('Added 1 idea');
  });

  it.each<[boolean, number, number, string]>([
    [true, 1, 0, 'Added 1 AI idea — marked for checking'],
    [true, 3, 2, 'Added 3 AI ideas — marked for checking'],
    [false, 2, 0, 'Added 2 ideas'],
    [true, 0, 1, 'Added 1 link'],
    [true, 0, 3, 'Added 3 links'],
  ])('fromAI %s with %i ideas and %i links says %j', (fromAI, ideas, links, message) => {
    expect(acceptedMessage(proposal([], [], fromAI), { ideas: Array(ideas).fill('i'), links: Array(links).fill('l') })).toBe(message);
  });
});

describe('placing ghosts', () => {
  const size = () => ({ w: 100, h: 40 });
  it('fans a single child straight out from its parent, away from the grandparent', () => {
    const p = proposal([node('a', 'A', { existing: 'P' })]);
    const at = placeGhosts(p, new Map([['G', { x: 0, y: 0 }], ['P', { x: 100, y: 0 }]]), (id) => (id === 'P' ? 'G' : null), size);
    expect(at.get(ghostId('a'))).toEqual({ x: 340, y: 0 });
  });

  it('spreads siblings around the base angle and places proposed children 190 out, away from the root', () => {
    const p = proposal([node('a', 'A', { existing: 'C' }), node('b', 'B', { existing: 'C' }), node('a1', 'A1', { proposed: 'a' })]);
    const remembered = new Map([['C', { x: 0, y: 0 }], [ROOT, { x: 0, y: 0 }]]);
    const at = placeGhosts(p, remembered, () => null, size);
    const spread = 0.42;
    const a = at.get(ghostId('a'))!;
    expect(a).toEqual({ x: Math.round(Math.cos(-spread / 2) * 240), y: Math.round(Math.sin(-spread / 2) * 240 * 0.8) });
    const b = at.get(ghostId('b'))!;
    expect(b).toEqual({ x: Math.round(Math.cos(spread / 2) * 240), y: Math.round(Math.sin(spread / 2) * 240 * 0.8) });
    const a1 = at.get(ghostId('a1'))!;
    expect(Math.hypot(a1.x - a.x, a1.y - a.y)).toBeGreaterThan(150);
  });

  it('pushes a ghost off an existing card and leaves ideas without a placed parent unplaced', () => {
    const p = proposal([node('a', 'A', { existing: 'C' }), node('z', 'Z', { existing: 'gone' })]);
    const remembered = new Map([['C', { x: 0, y: 0 }], ['Busy', { x: 240, y: 0 }]]);
    const at = placeGhosts(p, remembered, () => null, size);
    const a = at.get(ghostId('a'))!;
    expect(a.y).toBe(0);
    expect(a.x - 240).toBeGreaterThanOrEqual(100);
    expect((a.x - 240) % 28).toBe(0);
    expect(at.has(ghostId('z'))).toBe(false);
  });
});

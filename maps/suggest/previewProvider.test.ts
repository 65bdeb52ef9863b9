import { describe, expect, it } from 'vitest';
import { makeStore, tree } from '../store/testing';
import type { MapStore } from '../store';
import { previewProvider } from './previewProvider';
import type { Proposal } from './proposal';

const provider = previewProvider({ pdf: () => Promise.reject(new Error('no pdf here')), delays: { topic: 0, expand: 0, other: 0 } });
const ctx = (store: MapStore) => ({ snapshot: store.snapshot(), store });
const titlesOf = (p: Proposal) => p.nodes.map((n) => n.title);

describe('the preview provider', () => {
  it('generates seven template branches with their sub-ideas under the central idea', async () => {
    const { store } = makeStore();
    const central = store.init('C');
    const p = await provider.generateMap('  Heart failure ', ctx(store));
    expect(p.title).toBe('A starting structure for “Heart failure”');
    expect(p.fromAI).toBe(true);
    const branches = p.nodes.filter((n) => 'existing' in n.parent);
    expect(branches.map((n) => n.title)).toEqual(['Overview', 'Causes and mechanisms', 'Key features', 'Assessment', 'Approach', 'Pitfalls and complications', 'Related topics']);
    expect(branches.every((n) => 'existing' in n.parent && n.parent.existing === central)).toBe(true);
    expect(branches[0].description).toBe('Overview of Heart failure.');
    const under = (title: string) => {
      const key = p.nodes.find((n) => n.title === title)!.key;
      return p.nodes.filter((n) => 'proposed' in n.parent && n.parent.proposed === key).map((n) => n.title);
    };
    expect(under('Overview')).toEqual(['Definition', 'Key terms']);
    expect(under('Pitfalls and complications')).toEqual(['Common pitfalls']);
    expect(under('Related topics')).toEqual([]);
    expect(p.nodes).toHaveLength(7 + 11);
    expect((await provider.generateMap('   ', ctx(store))).title).toBe('A starting structure for “Topic”');
  });

  it.each([
    [[], ['Definition', 'Key features', 'Mechanism', 'Examples']],
    [['Definition', 'examples'], ['Key features', 'Mechanism', 'Exceptions', 'How it’s assessed']],
    [['definition', 'Key features', 'Mechanism', 'Examples', 'Exceptions', 'How it’s assessed'], ['Related concepts']],
  ])('expanding an idea with children %j proposes %j', async (children, expected) => {
    const { store } = makeStore();
    const ids = tree(store, 'C>Topic', ...children.map((c) => `Topic>${c}`));
    const p = await provider.expandNode(ids.Topic, ctx(store));
    expect(titlesOf(p)).toEqual(expected);
    expect(p.title).toBe('Expand “Topic”');
    expect(p.nodes.every((n) => 'existing' in n.parent && n.parent.existing === ids.Topic)).toBe(true);
  });

  it('summarises a branch by its parts, their children and its links', async () => {
    const { store } = makeStore();
    const ids = tree(store, 'C>Drugs', 'Drugs>Beta blockers', 'Beta blockers>a', 'Beta blockers>b', 'Beta blockers>c', 'Beta blockers>d', 'Beta blockers>e', 'Beta blockers>f', 'Drugs>Diuretics', 'C>Other');
    store.addEdge(ids.Drugs, ids.Other);
    const p = await provider.summariseBranch(ids.Drugs, ctx(store));
    expect(p.title).toBe('Summary of “Drugs”');
    expect(p.summary).toEqual({ nodeId: ids.Drugs, text: 'Drugs covers 8 ideas in 2 parts.\n• Beta blockers: a, b, c, d, e…\n• Diuretics\nLinked to 1 other idea.' });
    const leaf = await provider.summariseBranch(ids.a, ctx(store));
    expect(leaf.summary?.text).toBe('a covers 0 ideas.');
  });

  it('maps a page from its headings and lists under a root idea, as the user’s own material', async () => {
    const { store } = makeStore();
    const central = store.init('C');
    const text = (t: string) => ({ type: 'text', text: t });
    const blocks = [
      { type: 'heading', attrs: { level: 1 }, content: [text('A')] },
      { type: 'bulletList', content: [{ type: 'listItem', content: [{ type: 'paragraph', content: [text('x')] }] }, { type: 'listItem', content: [{ type: 'paragraph', content: [text('y')] }] }] },
      { type: 'heading', attrs: { level: 2 }, content: [text('B')] },
    ];
    const p = await provider.notesToMap({ title: 'Plan', blocks }, ctx(store));
    expect(p.title).toBe('5 ideas from “Plan”');
    expect(p.note).toBe('Built from the page’s headings and lists.');
    expect(p.fromAI).toBe(false);
    const [root, a, x, y, b] = p.nodes;
    expect(root).toMatchObject({ title: 'Plan', parent: { existing: central } });
    expect([a, x, y, b].map((n) => [n.title, n.parent])).toEqual([
      ['A', { proposed: root.key }],
      ['x', { proposed: a.key }],
      ['y', { proposed: a.key }],
      ['B', { proposed: a.key }],
    ]);
    const untitled = await provider.notesToMap({ title: '', blocks: [] }, ctx(store));
    expect([untitled.title, untitled.nodes[0].title]).toEqual(['1 idea from “Untitled”', 'Notes']);
  });

  it('gives every proposed idea and link a key of its own for the life of the window', async () => {
    const { store } = makeStore();
    tree(store, 'C>a');
    const one = await provider.generateMap('t', ctx(store));
    const two = await provider.generateMap('t', ctx(store));
    const keys = [...one.nodes, ...two.nodes].map((n) => n.key);
    expect(new Set(keys).size).toBe(keys.length);
    expect(keys.every((k) => /^k\d+$/.test(k))).toBe(true);
  });
});

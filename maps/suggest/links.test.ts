import { describe, expect, it } from 'vitest';
import { makeStore, tree } from '../store/testing';
import { branchOf, findLinks, keywordsOf } from './links';
import { previewProvider } from './previewProvider';

const provider = previewProvider({ pdf: () => Promise.reject(new Error('unused')), delays: { topic: 0, expand: 0, other: 0 } });
const idea = (title: string, description = '', tags: string[] = []) => ({ title, description, tags });

describe('keywords of an idea', () => {
  it.each([
    [idea('Heart failure'), ['heart', 'failure']],
    [idea('The arteries and their stories'), ['arter', 'stor']],
    [idea('Causes', 'Which causes? These classes'), ['caus', 'class']],
    [idea('Ödème aigu'), ['ödème']],
    [idea('x', '', ['Drug', 'Dose']), ['#drug', '#dose']],
    [idea('Should, would — between', 'about before'), []],
  ])('%j gives %j', (node, expected) => {
    expect(keywordsOf(node)).toEqual(expected);
  });
});

describe('missing links', () => {
  it('finds pairs across branches, skips one branch, parent and child, and pairs already linked', () => {
    const { store } = makeStore();
    const ids = tree(store, 'C>Heart', 'Heart>Pressure overload', 'Heart>Pressure signs', 'C>Kidney', 'Kidney>Renal pressure', 'C>Lungs', 'Lungs>Pressure in lungs');
    const snap = store.snapshot();
    expect(branchOf(snap, ids['Pressure overload'])).toBe(ids.Heart);
    expect(branchOf(snap, ids.Heart)).toBe(ids.Heart);
    expect(branchOf(snap, ids.C)).toBe(ids.C);
    store.addEdge(ids['Renal pressure'], ids['Pressure in lungs']);
    const pairs = findLinks(store.snapshot(), store.ordered()).map((l) => [store.node(l.source)!.title, store.node(l.target)!.title, l.score, l.label]);
    expect(pairs).toEqual([
      ['Pressure overload', 'Renal pressure', 1, 'related'],
      ['Pressure overload', 'Pressure in lungs', 1, 'related'],
      ['Pressure signs', 'Renal pressure', 1, 'related'],
      ['Pressure signs', 'Pressure in lungs', 1, 'related'],
    ]);
  });

  it('scores a shared tag 2 and labels it, and ranks higher scores first', () => {
    const { store } = makeStore();
    const ids = tree(store, 'C>One', 'One>Aspirin', 'C>Two', 'Two>Warfarin', 'Two>Bleeding aspirin');
    store.updateNode(ids.Aspirin, { tags: ['Drug'] });
    store.updateNode(ids.Warfarin, { tags: ['drug'] });
    const links = findLinks(store.snapshot(), store.ordered());
    expect(links.map((l) => [store.node(l.source)!.title, store.node(l.target)!.title, l.score, l.label])).toEqual([
      ['Aspirin', 'Warfarin', 2, 'shares #drug'],
      ['Aspirin', 'Bleeding aspirin', 1, 'related'],
    ]);
  });

  it('keeps the best eight', () => {
    const { store } = makeStore();
    tree(store, ...Array.from({ length: 6 }, (_, i) => `C>Branch${i}`), ...Array.from({ length: 6 }, (_, i) => `Branch${i}>Shared topic ${i}`));
    expect(findLinks(store.snapshot(), store.ordered())).toHaveLength(8);
  });

  it('reports no missing links when the only shared word stays inside one branch', async () => {
    const { store } = makeStore();
    tree(store, 'C>Heart', 'Heart>Valve disease', 'Heart>Muscle disease', 'C>Other');
    const p = await provider.suggestLinks({ snapshot: store.snapshot(), store });
    expect([p.title, p.links]).toEqual(['No missing links found', []]);
    expect(p.note).toBe('Found by shared words and tags across different branches (no AI provider connected).');
  });

  it('titles what it found', async () => {
    const { store } = makeStore();
    tree(store, 'C>A', 'A>Valve disease', 'C>B', 'B>Muscle disease');
    const p = await provider.suggestLinks({ snapshot: store.snapshot(), store });
    expect(p.title).toBe('1 possible link across branches');
    expect(p.links[0]).toMatchObject({ label: 'related' });
  });
});

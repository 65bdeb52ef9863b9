import { describe, expect, it } from 'vitest';
import { makeStore, tree } from '../store/testing';
import type { Proposal } from './proposal';
import { SuggestionSession } from './suggestions';

function session() {
  const { store } = makeStore();
  const ids = tree(store, 'C>Topic');
  const said: string[] = [];
  const positions = new Map([
    [ids.C, { x: 0, y: 0 }],
    [ids.Topic, { x: 300, y: 0 }],
  ]);
  const s = new SuggestionSession(store, { say: (m) => said.push(m), positions: () => positions, sizeOf: () => ({ w: 160, h: 40 }) });
  return { s, store, ids, said };
}
const proposal = (over: Partial<Proposal> = {}): Proposal => ({ kind: 'expand', title: 'T', nodes: [], links: [], note: '', fromAI: true, ...over });

describe('a suggestion session', () => {
  it('shows a proposal with its ghosts, placed around the ideas it grows from, and writes nothing until accepted', async () => {
    const { s, store, ids, said } = session();
    const before = store.getVersion();
    const shown = await s.request('Working…', async () => proposal({ nodes: [{ key: 'a', title: 'A', parent: { existing: ids.Topic } }, { key: 'b', title: 'B', parent: { proposed: 'a' } }] }));
    expect(shown).not.toBeNull();
    expect([s.busy, store.getVersion()]).toEqual([null, before]);
    expect(s.ghosts.nodes.map((n) => [n.id, n.title, n.colour, n.source, n.aiUnverified])).toEqual([
      ['ghost:a', 'A', 'burgundy', 'ai', true],
      ['ghost:b', 'B', 'burgundy', 'ai', true],
    ]);
    expect(s.ghosts.lines.map((l) => [l.id, l.a, l.b])).toEqual([
      ['ghost:t:a', ids.Topic, 'ghost:a'],
      ['ghost:t:b', 'ghost:a', 'ghost:b'],
    ]);
    expect(s.ghosts.positions.get('ghost:a')).toEqual({ x: 540, y: 0 });
    // A rejected idea hides its ghost and what hangs from it.
    s.toggle('a');
    expect(s.ghosts.nodes).toEqual([]);
    s.toggle('b');
    expect(s.ghosts.nodes.map((n) => n.id)).toEqual(['ghost:a', 'ghost:b']);
    const accepted = s.accept()!;
    expect(accepted.ideas.map((id) => store.node(id)!.title)).toEqual(['A', 'B']);
    expect(store.node(accepted.ideas[0])!).toMatchObject({ x: 540, y: 0 });
    expect([s.proposal, said]).toEqual([null, ['Added 2 AI ideas — marked for checking']]);
  });

  it.each<[string, () => Promise<Proposal>, string]>([
    ['an empty proposal shows its title as a message', async () => proposal({ title: 'No missing links found' }), 'No missing links found'],
    ['a failure shows its message', () => Promise.reject(new Error('That PDF is password-protected, so it can’t be read.')), 'That PDF is password-protected, so it can’t be read.'],
    ['a failure without words gets the general one', () => Promise.reject(new Error('')), 'Couldn’t get suggestions'],
  ])('%s', async (_name, send, message) => {
    const { s, said } = session();
    expect(await s.request('Working…', send)).toBeNull();
    expect([s.proposal, s.busy, said]).toEqual([null, null, [message]]);
  });

  it('is busy while a request runs, refuses a second, reports progress, and shows nothing once cancelled', async () => {
    const { s, said } = session();
    let finish!: (p: Proposal) => void;
    const seen: (string | undefined)[] = [];
    s.subscribe(() => seen.push(s.busy ? `${s.busy.done ?? '-'}/${s.busy.total ?? '-'}` : undefined));
    const first = s.request('Reading…', (_ctx, options) => {
      options.progress?.(3, 80);
      return new Promise<Proposal>((resolve) => (finish = resolve));
    });
    expect(s.busy).toMatchObject({ label: 'Reading…', done: 3, total: 80 });
    expect(await s.request('Again', async () => proposal())).toBeNull();
    s.cancel();
    finish(proposal({ summary: { nodeId: 'x', text: 't' } }));
    expect(await first).toBeNull();
    expect([s.busy, s.proposal, said]).toEqual([null, null, []]);
    expect(seen).toEqual(['-/-', '3/80', undefined]);
  });

  it('saves a summary as the idea’s description in one undo step', async () => {
    const { s, store, ids, said } = session();
    await s.request('…', async () => proposal({ kind: 'summary', summary: { nodeId: ids.Topic, text: 'Topic covers 0 ideas.' } }));
    s.useSummary();
    expect([store.node(ids.Topic)!.description, said]).toEqual(['Topic covers 0 ideas.', ['Summary saved as the idea’s description']]);
    store.undo.undo();
    expect(store.node(ids.Topic)!.description).toBe('');
  });
});

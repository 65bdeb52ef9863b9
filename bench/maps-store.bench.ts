import { it } from 'vitest';
import * as Y from 'yjs';
import { seededRandom } from '../core/shared/seededRandom';
import { MapStore } from '../maps/store';

// Map store figures on a seeded 2,000-idea map: the snapshot rebuilt after
// editing one idea (only that idea is read again, every other keeps its record)
// beside the full rebuild after invalidate(), with a move of one idea (tree
// derived afresh, records kept) between them. Times are printed, never asserted.

const IDEAS = 2_000;
const WARM_UP = 20;
const ROUNDS = 200;

/** A central idea with a tree of ideas below it and a link for about every twentieth. */
function seededMap(seed: number): { store: MapStore; ids: string[] } {
  const random = seededRandom(seed);
  const store = new MapStore(new Y.Doc());
  const ids = [store.init('Central idea')];
  store.transact(() => {
    for (let i = 1; i < IDEAS; i++) {
      const parentId = ids[Math.floor(Math.pow(random(), 0.5) * ids.length)];
      ids.push(
        store.insertNode({
          id: `n${String(i).padStart(9, '0')}`,
          parentId,
          order: `a${Math.floor(random() * 1e6)}`,
          title: `Idea ${i}`,
          description: random() < 0.2 ? `About idea ${i}` : '',
          tags: random() < 0.1 ? ['todo'] : [],
          x: Math.round((random() - 0.5) * 4000),
          y: Math.round((random() - 0.5) * 3000),
        }),
      );
    }
    for (let i = 0; i < IDEAS / 20; i++) {
      store.insertEdge(ids[Math.floor(random() * IDEAS)], ids[Math.floor(random() * IDEAS)]);
    }
  });
  store.undo.clear();
  return { store, ids };
}

function median(times: number[]): number {
  const sorted = [...times].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const ms = (v: number) => `${v.toFixed(3)} ms`;

it('rebuilds a 2,000-idea snapshot after one edit, beside a full rebuild', () => {
  const { store, ids } = seededMap(11);
  const random = seededRandom(5);
  store.snapshot();

  const oneEdit: number[] = [];
  const oneMove: number[] = [];
  const full: number[] = [];
  for (let round = 0; round < WARM_UP + ROUNDS; round++) {
    // One idea's title changes: the next snapshot reads only that idea again.
    store.updateNode(ids[Math.floor(random() * ids.length)], { title: `Edited ${round}` });
    let t0 = performance.now();
    store.snapshot();
    const edit = performance.now() - t0;

    // One idea moves: its record is read again and the tree is derived afresh.
    const moved = ids[1 + Math.floor(random() * (ids.length - 1))];
    store.reparent(moved, store.parentOf(moved), { beforeId: store.childrenOf(store.parentOf(moved))[0]?.id });
    t0 = performance.now();
    store.snapshot();
    const move = performance.now() - t0;

    store.invalidate();
    t0 = performance.now();
    store.snapshot();
    const rebuild = performance.now() - t0;

    if (round >= WARM_UP) {
      oneEdit.push(edit);
      oneMove.push(move);
      full.push(rebuild);
    }
  }

  // Identity holds: one more edit keeps every other idea's record.
  const before = store.snapshot();
  store.updateNode(ids[1], { title: 'Last edit' });
  const after = store.snapshot();
  let kept = 0;
  for (const [id, node] of after.nodes) if (before.nodes.get(id) === node) kept++;

  const editMs = median(oneEdit);
  const fullMs = median(full);
  console.info(`[maps-store] ${IDEAS} ideas, ${store.snapshot().edges.size} links, median of ${ROUNDS} rounds`);
  console.info(`[maps-store] snapshot after one edit: ${ms(editMs)}`);
  console.info(`[maps-store] snapshot after moving one idea: ${ms(median(oneMove))}`);
  console.info(`[maps-store] snapshot after invalidate(): ${ms(fullMs)}`);
  console.info(`[maps-store] full rebuild / one-edit rebuild: ${(fullMs / editMs).toFixed(1)}×`);
  console.info(`[maps-store] records kept across one edit: ${kept} of ${after.nodes.size}`);
  store.destroy();
});

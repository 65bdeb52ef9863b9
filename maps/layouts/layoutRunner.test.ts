import { describe, expect, it, vi } from 'vitest';
import { seededRandom } from '../../core/shared/seededRandom';
import type { MapSnapshot } from '../types';
import { computeLayout } from './computeLayout';
import { runLayoutJob, type LayoutJob } from './layoutJob';
import { LayoutRunner, type LayoutWorker } from './layoutRunner';
import type { Positions } from './separate';
import { estimateSize, type MapSize } from './size';
import { snapshotOf, type Idea, type Link } from './testing';

/** A seeded map of n ideas under one central idea, a few top-level strays, a link per 15 ideas. */
function seeded(n: number, seed: number, collapse = false): MapSnapshot {
  const random = seededRandom(seed);
  const ideas: Idea[] = [{ id: 'n0', title: 'Central idea', size: 4, x: 40, y: -30 }];
  for (let i = 1; i < n; i++) {
    const stray = random() < 0.03;
    ideas.push({ id: `n${i}`, parent: stray ? null : `n${Math.floor(random() * i)}`, title: `Idea ${i}`.repeat(1 + Math.floor(random() * 3)), size: (1 + Math.floor(random() * 4)) as 1 | 2 | 3 | 4, collapsed: collapse && i % 17 === 0 });
  }
  const links: Link[] = [];
  for (let k = 0; k < n / 15; k++) links.push([`n${Math.floor(random() * n)}`, `n${Math.floor(random() * n)}`, 1 + Math.floor(random() * 5)]);
  return snapshotOf(ideas, { links });
}

/** Measured sizes for every other idea, as a drawn canvas would have them. */
function someSizes(snap: MapSnapshot): Map<string, MapSize> {
  return new Map([...snap.nodes.keys()].filter((_, i) => i % 2 === 0).map((id, i) => [id, { w: 120 + (i % 7) * 20, h: 36 + (i % 3) * 12 }]));
}

const SNAPSHOTS: [string, MapSnapshot][] = [
  ['empty', snapshotOf([])],
  ['one idea', snapshotOf([{ id: 'c', title: 'Only' }])],
  ['a seeded map of 40', seeded(40, 3)],
  ['a seeded map of 260 with collapsed branches', seeded(260, 11, true)],
  ['a seeded map of 700', seeded(700, 5)],
];

describe('layouts computed for the worker', () => {
  // postMessage copies the job with the structured clone algorithm: the copy must lay out exactly as the original.
  for (const [name, snap] of SNAPSHOTS) {
    it.each(['free', 'radial', 'tree-down', 'tree-right', 'force'])(`${name}: "%s" from a copied job equals the inline layout`, (layout) => {
      const sizes = someSizes(snap);
      const inline = computeLayout(snap, layout, { sizeOf: (node) => sizes.get(node.id) ?? estimateSize(node) });
      const fromWorker = runLayoutJob(structuredClone({ snapshot: snap, layout, sizes }));
      expect([...fromWorker]).toEqual([...inline]);
    });
  }
});

/** A worker that answers only when told, computing as the real one does on a copy of the job. */
class FakeWorker implements LayoutWorker {
  onmessage: ((event: MessageEvent) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  readonly inbox: { id: number; job: LayoutJob }[] = [];
  terminated = false;
  postMessage(message: unknown): void {
    this.inbox.push(structuredClone(message) as { id: number; job: LayoutJob });
  }
  terminate(): void {
    this.terminated = true;
  }
  answer(index = 0): void {
    const { id, job } = this.inbox[index];
    this.onmessage?.({ data: { id, positions: runLayoutJob(job) } } as MessageEvent);
  }
  fail(): void {
    this.onerror?.({ message: 'could not load', preventDefault() {} } as ErrorEvent);
  }
}

function runnerWithFakes() {
  const workers: FakeWorker[] = [];
  const runner = new LayoutRunner(() => {
    const w = new FakeWorker();
    workers.push(w);
    return w;
  });
  return { runner, workers };
}

const job = (snap: MapSnapshot, layout = 'radial'): LayoutJob => ({ snapshot: snap, layout, sizes: new Map() });

describe('LayoutRunner', () => {
  it('answers in the worker, and drops an answer that a newer request replaced', () => {
    const { runner, workers } = runnerWithFakes();
    const got: Positions[] = [];
    const older = seeded(30, 1);
    const newer = seeded(31, 1);
    runner.request(job(older), (p) => got.push(p));
    expect(runner.pending).toBe(true);
    runner.request(job(newer), (p) => got.push(p));
    // The busy worker was computing the older map: it is stopped and a fresh one takes the newer request.
    expect(workers).toHaveLength(2);
    expect(workers[0].terminated).toBe(true);
    workers[0].answer();
    expect(got).toEqual([]);
    workers[1].answer();
    expect(got).toHaveLength(1);
    expect([...got[0]]).toEqual([...computeLayout(newer, 'radial')]);
    expect(runner.pending).toBe(false);
  });

  it('keeps an idle worker for the next request', () => {
    const { runner, workers } = runnerWithFakes();
    const got: number[] = [];
    runner.request(job(seeded(10, 2)), (p) => got.push(p.size));
    workers[0].answer();
    runner.request(job(seeded(12, 2)), (p) => got.push(p.size));
    workers[0].answer(1);
    expect(workers).toHaveLength(1);
    expect(got).toEqual([10, 12]);
  });

  it('computes on the page when the worker fails, then and for later requests', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const { runner, workers } = runnerWithFakes();
    const got: number[] = [];
    runner.request(job(seeded(20, 4)), (p) => got.push(p.size));
    workers[0].fail();
    expect(got).toEqual([20]);
    expect(runner.inline).toBe(true);
    runner.request(job(seeded(8, 4)), (p) => got.push(p.size));
    expect(got).toEqual([20, 8]);
    expect(workers).toHaveLength(1);
    expect(warn).toHaveBeenCalledOnce();
    warn.mockRestore();
  });

  it('answers at once without workers, and never after it is disposed', () => {
    const inline = new LayoutRunner(null);
    let size = -1;
    inline.request(job(seeded(9, 6), 'force'), (p) => (size = p.size));
    expect(size).toBe(9);

    const { runner, workers } = runnerWithFakes();
    let answered = false;
    runner.request(job(seeded(9, 6)), () => (answered = true));
    runner.dispose();
    expect(workers[0].terminated).toBe(true);
    workers[0].answer();
    runner.request(job(seeded(9, 6)), () => (answered = true));
    expect(answered).toBe(false);
  });
});

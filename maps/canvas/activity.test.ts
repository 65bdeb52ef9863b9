import { describe, expect, it } from 'vitest';
import { seededRandom } from '../../core/shared/seededRandom';
import { ActivityLayer, borderParam, firingPeriod, impulseDuration, loadFactor, type ActivityInput } from './activity';
import { curveOf, type CurveLine } from './curves';

const line = (id: string, a: string, b: string, fields: Partial<CurveLine> = {}): CurveLine => ({
  id, kind: 'link', a, b, depth: 0, strength: 2, directed: false, label: '', rerouted: false, seed: 0, ...fields,
});

/** A chain c — a — b laid out along x, 300 apart, every card 100 × 40. */
function input(now: number, lines: CurveLine[], live = true, ids = ['c', 'a', 'b']): ActivityInput {
  const pos = new Map(ids.map((id, i) => [id, { x: i * 300, y: 0 }]));
  const linesOf = new Map<string, CurveLine[]>();
  for (const l of lines) for (const end of [l.a, l.b]) linesOf.set(end, [...(linesOf.get(end) ?? []), l]);
  return { now, live, zoom: 1, world: { minX: -1000, minY: -1000, maxX: 2000, maxY: 1000 }, pos, sizeOf: () => ({ w: 100, h: 40 }), lines, linesOf, style: 'organic' };
}

describe('activity clocks', () => {
  it.each([
    ['a tree curve counts as strength 2', { kind: 'tree', strength: 5 } as const, 1, 11600],
    ['a strong link fires more often', { kind: 'link', strength: 5 } as const, 1, 5000],
    ['a busy map fires less often', { kind: 'link', strength: 1 } as const, 0.45, 13800 / 0.45],
  ])('%s', (_, l, load, period) => {
    expect(firingPeriod(l, load)).toBeCloseTo(period, 6);
  });

  it.each([
    [0, 600],
    [500, 1400],
    [1000, 1800],
  ])('an impulse over a straight length of %i lasts %i ms', (length, ms) => expect(impulseDuration(length)).toBe(ms));

  it('halves the work above 300 cards', () => {
    expect(loadFactor(300)).toBe(1);
    expect(loadFactor(301)).toBe(0.45);
  });

  it('finds where a straight curve leaves the first card and enters the second', () => {
    // A vertical tree curve from (0, 0) to (0, 400) is straight; the boxes are 40 high, so 20 out of each centre.
    const c = curveOf({ kind: 'tree', seed: 0 }, { x: 0, y: 0 }, { x: 0, y: 400 }, 'vertical');
    const at = (t: number) => 3 * (1 - t) * t * t * 200 + 3 * (1 - t) * (1 - t) * t * 200 + t ** 3 * 400;
    expect(at(borderParam(c, { w: 100, h: 40 }, 'a'))).toBeCloseTo(20, 0);
    expect(at(borderParam(c, { w: 100, h: 40 }, 'b'))).toBeCloseTo(380, 0);
  });
});

describe('ActivityLayer', () => {
  it('fires each curve on its clock, never more impulses at once than the cap, and stops scheduling when not live', () => {
    const layer = new ActivityLayer(seededRandom(4));
    const lines = [line('l1', 'c', 'a'), line('l2', 'a', 'b'), line('t:b', 'c', 'b', { kind: 'tree' })];
    let most = 0;
    let fired = 0;
    for (let now = 0; now < 60000; now += 16) {
      const before = layer.impulses.length;
      layer.step(input(now, lines));
      if (layer.impulses.length > before) fired++;
      most = Math.max(most, layer.impulses.filter((i) => i.depth === 0).length);
    }
    // Three curves, periods of 11.6 s, over a minute: a few firings each; at most max(2, round(3 × 0.05)) = 2 at once.
    expect(fired).toBeGreaterThan(6);
    expect(most).toBeLessThanOrEqual(2);
    let now = 60000;
    for (; now < 64000 && (layer.busy || now === 60000); now += 16) layer.step(input(now, lines, false));
    expect(layer.busy).toBe(false);
    for (; now < 90000; now += 16) layer.step(input(now, lines, false));
    expect(layer.impulses).toHaveLength(0);
  });

  it('carries an impulse on from the idea it reaches only twice, never against a directed link', () => {
    const layer = new ActivityLayer(seededRandom(7));
    const lines = [line('l1', 'c', 'a'), line('l2', 'a', 'b'), line('back', 'b', 'a', { directed: true })];
    const depths = new Set<number>();
    const used = new Set<string>();
    for (let now = 0; now < 600000; now += 16) {
      layer.step(input(now, lines));
      for (const i of layer.impulses) {
        depths.add(i.depth);
        if (i.depth > 0) used.add(`${i.line.id}:${i.backward ? 'ba' : 'ab'}`);
      }
    }
    expect([...depths].sort()).toEqual([0, 1, 2]);
    expect(used.has('back:ab')).toBe(true);
    // The directed link from b to a is never run from a to b as a carry-on.
    expect(used.has('back:ba')).toBe(false);
  });

  it('forms a link: an impulse of its own after 300 ms that never carries on, then a glow on the target', () => {
    const layer = new ActivityLayer(() => 0);
    const l = line('new', 'c', 'a');
    layer.formLink('new', 'c', 0);
    expect(layer.busy).toBe(true);
    layer.step(input(100, [l], false));
    expect(layer.impulses).toHaveLength(0);
    layer.step(input(320, [l], false));
    expect(layer.impulses.map((i) => [i.depth, i.dur, i.brightness, i.backward])).toEqual([[9, 520, 1.25, false]]);
    layer.step(input(900, [l], false));
    expect(layer.impulses).toHaveLength(0);
    expect(layer.busy).toBe(true);
    layer.step(input(2000, [l], false));
    expect(layer.busy).toBe(false);
  });
});

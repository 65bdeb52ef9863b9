import { describe, expect, it } from 'vitest';
import { flingDecay, MapScene, viewportBetween, type FrameSource } from './mapScene';
import { panVelocity } from './usePointerInput';

/** Frames run by hand: `advance(ms)` moves the clock and runs the frames asked for, one per 16 ms. */
function manualFrames() {
  let now = 0;
  let next = 1;
  let asked = new Map<number, (t: number) => void>();
  const frames: FrameSource = {
    request: (step) => {
      asked.set(next, step);
      return next++;
    },
    cancel: (h) => void asked.delete(h),
    now: () => now,
  };
  const advance = (ms: number) => {
    const end = now + ms;
    while (now < end) {
      now = Math.min(end, now + 16);
      const due = asked;
      asked = new Map();
      for (const step of due.values()) step(now);
    }
  };
  return { frames, advance, pending: () => asked.size };
}

function scene() {
  const clock = manualFrames();
  const s = new MapScene(clock.frames);
  s.setSize(1000, 658);
  s.insets = { top: 0, right: 0, bottom: 0, left: 0 };
  return { s, ...clock };
}

describe('viewport glides', () => {
  it.each([
    ['an animated zoom', (s: MapScene) => s.zoomBy(2, { animate: true }), 220],
    ['a move', (s: MapScene) => s.setViewport({ x: 500, y: -200, zoom: 0.5 }, { animate: true }), 380],
    ['a move of a given length', (s: MapScene) => s.setViewport({ x: 500, y: -200, zoom: 0.5 }, { animate: true, dur: 100 }), 100],
  ])('%s ends after %i ms and asks for no more frames', (_, move, ms) => {
    const { s, advance, pending } = scene();
    move(s);
    const target = s.target;
    advance(ms - 20);
    expect(s.viewport).not.toEqual(target);
    expect(s.moving).toBe(true);
    advance(40);
    expect(s.viewport).toEqual(target);
    expect(s.moving).toBe(false);
    expect(pending()).toBe(0);
  });

  it('eases the position out and moves the zoom geometrically', () => {
    const from = { x: 0, y: 0, zoom: 0.25 };
    const to = { x: 100, y: 50, zoom: 4 };
    expect(viewportBetween(from, to, 0.5)).toEqual({ x: 50, y: 25, zoom: 1 });
    expect(viewportBetween(from, to, 1)).toBe(to);
  });

  it('adds zoom steps pressed during a glide to where it is headed, and jumps with reduced motion', () => {
    const { s, advance } = scene();
    s.zoomBy(1.25, { animate: true });
    advance(50);
    s.zoomBy(1.25, { animate: true });
    advance(400);
    expect(s.viewport.zoom).toBeCloseTo(1.5625, 9);
    s.reducedMotion = true;
    s.zoomBy(0.8, { animate: true });
    expect(s.viewport.zoom).toBeCloseTo(1.25, 9);
    expect(s.moving).toBe(false);
  });

  it('stops a glide when the user pans', () => {
    const { s, advance } = scene();
    s.setViewport({ x: 800, y: 0, zoom: 1 }, { animate: true });
    advance(100);
    s.panBy(10, 0);
    const at = s.viewport;
    advance(500);
    expect(s.viewport).toEqual(at);
  });

  it('centres a card it brings into view gliding 260 ms', () => {
    const { s, advance } = scene();
    s.place(new Map([['far', { x: 1400, y: 100 }]]));
    s.ensureVisible('far', 24, { animate: true });
    advance(240);
    expect(s.moving).toBe(true);
    advance(40);
    expect(s.toScreen({ x: 1400 + 80, y: 100 }).x).toBeCloseTo(1000 - 24, 6);
  });
});

describe('fling', () => {
  it('keeps the view moving after a pan, slowing by 0.9 each 16 ms, and ends below 0.02 px/ms', () => {
    const { s, advance, pending } = scene();
    s.flingWith(1, 0);
    advance(16);
    expect(s.viewport.x).toBeCloseTo(16, 6);
    advance(16);
    expect(s.viewport.x).toBeCloseTo(16 + 16 * 0.9, 6);
    advance(5000);
    expect(s.moving).toBe(false);
    expect(pending()).toBe(0);
    // The sum of a geometric series: 16 / (1 − 0.9) = 160 pixels at most.
    expect(s.viewport.x).toBeLessThan(160);
    expect(s.viewport.x).toBeGreaterThan(150);
  });

  it.each([
    ['a slow release', 0.1, 0.1, false],
    ['reduced motion', 2, 0, true],
  ])('does not start for %s', (_, vx, vy, reduced) => {
    const { s, advance } = scene();
    s.reducedMotion = reduced;
    s.flingWith(vx, vy);
    advance(200);
    expect(s.viewport.x).toBe(0);
  });

  it('clamps each component to 4 px/ms', () => {
    const { s, advance } = scene();
    s.flingWith(-40, 0);
    advance(16);
    expect(s.viewport.x).toBeCloseTo(-64, 6);
    expect(flingDecay(1, 32)).toBeCloseTo(0.81, 9);
  });
});

describe('pan velocity', () => {
  const samples = (...points: [number, number][]) => points.map(([t, x]) => ({ t, x, y: 0 }));
  it.each([
    ['the last six samples give the velocity', samples([0, 0], [10, 100], [20, 110], [30, 120], [40, 130], [50, 140], [60, 150]), 70, { vx: 1, vy: 0 }],
    ['a release more than 60 ms after the last move', samples([0, 0], [10, 20]), 80, null],
    ['a single sample', samples([0, 0]), 5, null],
  ])('%s', (_, list, now, v) => {
    expect(panVelocity(list, now)).toEqual(v);
  });
});

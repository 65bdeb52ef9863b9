import { describe, expect, it } from 'vitest';
import { detailLevel, MapScene } from './mapScene';

function scene(width = 1000, height = 658) {
  const s = new MapScene();
  s.setSize(width, height);
  return s;
}

const near = (a: { x: number; y: number }, b: { x: number; y: number }) => {
  expect(a.x).toBeCloseTo(b.x, 6);
  expect(a.y).toBeCloseTo(b.y, 6);
};

describe('viewport', () => {
  it('converts screen to world and back', () => {
    const s = scene();
    s.setViewport({ x: 120, y: -40, zoom: 2 });
    expect(s.toScreen({ x: 10, y: 5 })).toEqual({ x: 140, y: -30 });
    near(s.toWorld(s.toScreen({ x: -33.5, y: 71 })), { x: -33.5, y: 71 });
  });

  it.each([
    [1, 10, 2.5],
    [1, 0.001, 0.03],
    [0.5, 2, 1],
  ])('zoomAt from %s by %s gives %s and keeps the point under the cursor', (from, factor, to) => {
    const s = scene();
    s.setViewport({ x: 37, y: 12, zoom: from });
    const cursor = { x: 300, y: 200 };
    const before = s.toWorld(cursor);
    s.zoomAt(cursor, factor);
    expect(s.viewport.zoom).toBe(to);
    near(s.toWorld(cursor), before);
  });

  it('refuses non-finite moves and tells listeners only of real changes', () => {
    const s = scene();
    let calls = 0;
    const stop = s.subscribe(() => calls++);
    s.panBy(NaN, 3);
    s.panBy(0, 0);
    s.panBy(5, 0);
    stop();
    s.panBy(5, 0);
    expect(calls).toBe(1);
    expect(s.viewport.x).toBe(10);
    expect(s.getVersion()).toBe(2);
  });
});

describe('cards', () => {
  function placed() {
    const s = scene();
    s.place(
      new Map([
        ['a', { x: 0, y: 0 }],
        ['b', { x: 400, y: 200 }],
      ]),
    );
    s.sizes.set('b', { w: 200, h: 60 });
    return s;
  }

  it('fits the cards into the clear area below the top inset, capped by maxZoom', () => {
    const s = placed();
    // Box: -80..500 by -20..230; clear area 1000 × 600 from y 58; margin 60.
    s.fit(undefined, { maxZoom: 5 });
    expect(s.viewport.zoom).toBeCloseTo(Math.min(880 / 580, 480 / 250), 6);
    near(s.toScreen({ x: 210, y: 105 }), { x: 500, y: 58 + 300 });
    s.fit(['a'], { maxZoom: 1 });
    expect(s.viewport.zoom).toBe(1);
    near(s.toScreen({ x: 0, y: 0 }), { x: 500, y: 358 });
  });

  it('lists the cards on screen, with a margin in pixels', () => {
    const s = placed();
    s.setViewport({ x: -450, y: 0, zoom: 1 });
    // The view shows world x 450..1450: only b (300..500) reaches in.
    expect([...s.onScreen()]).toEqual(['b']);
    expect([...s.onScreen(400)].sort()).toEqual(['a', 'b']);
  });

  it('finds the smallest card under a point, with a few pixels of slack', () => {
    const s = placed();
    s.place(
      new Map([
        ['a', { x: 0, y: 0 }],
        ['b', { x: 0, y: 0 }],
        ['c', { x: 500, y: 0 }],
      ]),
    );
    s.sizes.set('b', { w: 400, h: 200 });
    expect(s.nodeAt({ x: 10, y: 10 })).toBe('a');
    expect(s.nodeAt({ x: 150, y: 10 })).toBe('b');
    expect(s.nodeAt({ x: 584, y: 0 })).toBe('c');
    expect(s.nodeAt({ x: 590, y: 0 })).toBeUndefined();
  });

  it('pans just enough to bring a card into view', () => {
    const s = placed();
    s.setViewport({ x: 0, y: 58, zoom: 1 });
    s.ensureVisible('b');
    // b's right edge 500 + margin 24 must end at 1000: already inside, nothing moves.
    expect(s.viewport.x).toBe(0);
    s.setViewport({ x: -600, y: 58, zoom: 1 });
    s.ensureVisible('b');
    expect(s.toScreen({ x: 300, y: 0 }).x).toBe(24);
  });

  it('focuses a card at zoom 0.8 at least', () => {
    const s = placed();
    s.setViewport({ x: 0, y: 0, zoom: 0.2 });
    s.focusOn('b');
    expect(s.viewport.zoom).toBe(0.8);
    near(s.toScreen({ x: 400, y: 200 }), { x: 500, y: 358 });
  });
});

it.each([
  [0.25, 100, 'mid'],
  [0.25, 150, 'far'],
  [0.5, 400, 'mid'],
  [0.4, 400, 'far'],
  [0.7, 10, 'near'],
  [0.19, 10, 'far'],
])('at zoom %s with %s cards the detail is %s', (zoom, cards, level) => {
  expect(detailLevel(zoom, cards)).toBe(level);
});

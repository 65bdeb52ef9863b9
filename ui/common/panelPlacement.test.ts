import { describe, expect, it } from 'vitest';
import { EDGE, placePanel, type PanelAlign, type PanelSide } from './panelPlacement';

const view = { width: 1000, height: 800 };
const at = (left: number, top: number, width = 100, height = 30) => ({ left, top, right: left + width, bottom: top + height });

describe('placePanel', () => {
  const cases: [string, ReturnType<typeof at>, { width: number; height: number }, PanelAlign, PanelSide, { left: number; top: number }][] = [
    ['below when it fits', at(100, 100), { width: 200, height: 300 }, 'start', 'below', { left: 100, top: 134 }],
    ['above when below is short', at(100, 600), { width: 200, height: 300 }, 'start', 'below', { left: 100, top: 296 }],
    ['above first when asked and room is there', at(100, 400), { width: 200, height: 300 }, 'start', 'above', { left: 100, top: 96 }],
    ['below when above is short, though above was asked', at(100, 100), { width: 200, height: 300 }, 'start', 'above', { left: 100, top: 134 }],
    ['shifted left at the right edge', at(900, 100), { width: 300, height: 100 }, 'start', 'below', { left: 1000 - EDGE - 300, top: 134 }],
    ['aligned to the end and kept off the left edge', at(10, 100), { width: 300, height: 100 }, 'end', 'below', { left: EDGE, top: 134 }],
    ['centred under the anchor', at(450, 100), { width: 200, height: 100 }, 'center', 'below', { left: 400, top: 134 }],
    ['slid up inside when neither side holds it', at(100, 350), { width: 200, height: 500 }, 'start', 'below', { left: 100, top: 800 - EDGE - 500 }],
  ];
  it.each(cases)('%s', (_name, anchor, size, align, prefer, want) => {
    const got = placePanel(anchor, size, view, align, 4, prefer);
    expect({ left: got.left, top: got.top }).toEqual(want);
    expect(got.maxHeight).toBeNull();
    expect(got.maxWidth).toBeNull();
  });

  it('caps a panel larger than the window so it scrolls inside instead of leaving it', () => {
    const got = placePanel(at(100, 100), { width: 1200, height: 900 }, view);
    expect(got).toEqual({ left: EDGE, top: EDGE, maxHeight: 800 - 2 * EDGE, maxWidth: 1000 - 2 * EDGE });
  });

  it('never leaves the window for any anchor position', () => {
    for (let x = -50; x <= 1050; x += 37)
      for (let y = -50; y <= 850; y += 41) {
        const size = { width: 260, height: 420 };
        const p = placePanel(at(x, y), size, view, 'start', 4, y % 2 ? 'above' : 'below');
        expect(p.left).toBeGreaterThanOrEqual(EDGE);
        expect(p.top).toBeGreaterThanOrEqual(EDGE);
        expect(p.left + size.width).toBeLessThanOrEqual(view.width - EDGE);
        expect(p.top + size.height).toBeLessThanOrEqual(view.height - EDGE);
      }
  });
});

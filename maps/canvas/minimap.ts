import type { Point } from '../layouts';
import type { Box } from './mapScene';

// The minimap's geometry: the union of every card and the visible world, scaled
// to fit its 200 × 132 pixels with an 8-pixel margin, and back again.

export const MINIMAP_WIDTH = 200;
export const MINIMAP_HEIGHT = 132;
const MARGIN = 8;
/** The smallest a card is drawn, in minimap pixels, so every idea stays visible. */
export const MIN_CARD: Readonly<{ w: number; h: number }> = { w: 2, h: 1.5 };

/** minimap point = (world − origin) × scale + offset. */
export interface MinimapFrame {
  readonly scale: number;
  readonly origin: Point;
  readonly offset: Point;
}

export function unionBox(a: Box | undefined, b: Box): Box {
  if (!a) return b;
  return { minX: Math.min(a.minX, b.minX), minY: Math.min(a.minY, b.minY), maxX: Math.max(a.maxX, b.maxX), maxY: Math.max(a.maxY, b.maxY) };
}

/** The frame that fits the cards' box and the visible world, centred. */
export function minimapFrame(cards: Box | undefined, view: Box, width = MINIMAP_WIDTH, height = MINIMAP_HEIGHT): MinimapFrame {
  const box = unionBox(cards, view);
  const bw = Math.max(1, box.maxX - box.minX);
  const bh = Math.max(1, box.maxY - box.minY);
  const scale = Math.min((width - 2 * MARGIN) / bw, (height - 2 * MARGIN) / bh);
  return {
    scale,
    origin: { x: box.minX, y: box.minY },
    offset: { x: (width - bw * scale) / 2, y: (height - bh * scale) / 2 },
  };
}

export function toMinimap(frame: MinimapFrame, p: Point): Point {
  return { x: (p.x - frame.origin.x) * frame.scale + frame.offset.x, y: (p.y - frame.origin.y) * frame.scale + frame.offset.y };
}

export function fromMinimap(frame: MinimapFrame, p: Point): Point {
  return { x: (p.x - frame.offset.x) / frame.scale + frame.origin.x, y: (p.y - frame.offset.y) / frame.scale + frame.origin.y };
}

/** Whether the minimap is shown: the preference is on, the canvas is shown and it has more than one idea. */
export function minimapShown(pref: boolean, canvasShown: boolean, visibleIdeas: number): boolean {
  return pref && canvasShown && visibleIdeas > 1;
}

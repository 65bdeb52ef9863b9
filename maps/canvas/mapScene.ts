import { Listenable } from '../../core/shared/listenable';
import type { MapSize, Point, Positions } from '../layouts';
import type { MapViewport } from '../types';

// The geometry of one open map view: where the viewport stands, where each card
// is and how big, and the conversions between screen pixels and world units.
// No DOM here: the view feeds it sizes and positions and draws what it says.

export const MIN_ZOOM = 0.03;
export const MAX_ZOOM = 2.5;
/** The size assumed for a card that has not been measured. */
export const DEFAULT_CARD: MapSize = Object.freeze({ w: 160, h: 40 });
/** The smallest clear area fitting works with, so a tiny view never divides by nothing. */
const MIN_CLEAR = 100;

export interface Insets {
  readonly top: number;
  readonly right: number;
  readonly bottom: number;
  readonly left: number;
}

/** A box in world units, by its corners. */
export interface Box {
  readonly minX: number;
  readonly minY: number;
  readonly maxX: number;
  readonly maxY: number;
}

export interface FitOptions {
  margin?: number;
  maxZoom?: number;
}

export function clampZoom(zoom: number): number {
  if (!Number.isFinite(zoom)) return 1;
  return Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, zoom));
}

/** How much detail cards show at a zoom: the threshold for "far" rises with the card count. */
export function detailLevel(zoom: number, cards: number): 'far' | 'mid' | 'near' {
  const threshold = cards > 300 ? 0.45 : cards > 120 ? 0.32 : 0.2;
  if (zoom < threshold) return 'far';
  return zoom < 0.7 ? 'mid' : 'near';
}

/** Tells its listeners that cards were placed again. */
class MoveChannel extends Listenable {
  notify(): void {
    this.emit();
  }
}

/** One per open map view: the viewport, card positions and sizes, and what lies on screen. */
export class MapScene extends Listenable {
  private view: MapViewport = { x: 0, y: 0, zoom: 1 };
  private width = 0;
  private height = 0;
  insets: Insets = { top: 58, right: 0, bottom: 0, left: 0 };
  readonly pos = new Map<string, Point>();
  readonly sizes = new Map<string, MapSize>();
  /** Fires after cards are placed (the minimap redraws). */
  readonly moved = new MoveChannel();

  get viewport(): MapViewport {
    return this.view;
  }

  get size(): { width: number; height: number } {
    return { width: this.width, height: this.height };
  }

  // Listeners (from the base) run after every viewport change.

  setSize(width: number, height: number): void {
    this.width = Math.max(0, width);
    this.height = Math.max(0, height);
  }

  /** Moves the viewport; the zoom is clamped and non-finite values are refused. */
  setViewport(viewport: MapViewport): void {
    if (!Number.isFinite(viewport.x) || !Number.isFinite(viewport.y)) return;
    const next = { x: viewport.x, y: viewport.y, zoom: clampZoom(viewport.zoom) };
    if (next.x === this.view.x && next.y === this.view.y && next.zoom === this.view.zoom) return;
    this.view = next;
    this.emit();
  }

  toScreen(p: Point): Point {
    const { x, y, zoom } = this.view;
    return { x: p.x * zoom + x, y: p.y * zoom + y };
  }

  toWorld(p: Point): Point {
    const { x, y, zoom } = this.view;
    return { x: (p.x - x) / zoom, y: (p.y - y) / zoom };
  }

  panBy(dx: number, dy: number): void {
    this.setViewport({ ...this.view, x: this.view.x + dx, y: this.view.y + dy });
  }

  /** Zooms by factor keeping the world point under the screen point where it is. */
  zoomAt(point: Point, factor: number): void {
    const world = this.toWorld(point);
    const zoom = clampZoom(this.view.zoom * factor);
    this.setViewport({ x: point.x - world.x * zoom, y: point.y - world.y * zoom, zoom });
  }

  /** Zooms around the centre of the clear area. */
  zoomBy(factor: number): void {
    const clear = this.clearArea();
    this.zoomAt({ x: clear.x + clear.w / 2, y: clear.y + clear.h / 2 }, factor);
  }

  /** The part of the view the panels leave uncovered, in screen pixels. */
  clearArea(): { x: number; y: number; w: number; h: number } {
    const { top, right, bottom, left } = this.insets;
    return {
      x: left,
      y: top,
      w: Math.max(MIN_CLEAR, this.width - left - right),
      h: Math.max(MIN_CLEAR, this.height - top - bottom),
    };
  }

  /** Replaces the card positions; cards not listed are dropped. */
  place(positions: Positions): void {
    this.pos.clear();
    for (const [id, p] of positions) this.pos.set(id, p);
    for (const id of [...this.sizes.keys()]) if (!positions.has(id)) this.sizes.delete(id);
    this.moved.notify();
  }

  /** Puts the world point at the centre of the view, at the same zoom. */
  centreOn(p: Point): void {
    const { zoom } = this.view;
    this.setViewport({ x: this.width / 2 - p.x * zoom, y: this.height / 2 - p.y * zoom, zoom });
  }

  sizeOf(id: string): MapSize {
    return this.sizes.get(id) ?? DEFAULT_CARD;
  }

  /** The card's box in world units, or nothing when it is not placed. */
  boxOf(id: string): Box | undefined {
    const p = this.pos.get(id);
    if (!p) return undefined;
    const { w, h } = this.sizeOf(id);
    return { minX: p.x - w / 2, minY: p.y - h / 2, maxX: p.x + w / 2, maxY: p.y + h / 2 };
  }

  /** The union of the given cards' boxes (every card without ids); nothing when none is placed. */
  bounds(ids?: Iterable<string>): Box | undefined {
    let box: Box | undefined;
    for (const id of ids ?? this.pos.keys()) {
      const b = this.boxOf(id);
      if (!b) continue;
      box = box
        ? { minX: Math.min(box.minX, b.minX), minY: Math.min(box.minY, b.minY), maxX: Math.max(box.maxX, b.maxX), maxY: Math.max(box.maxY, b.maxY) }
        : b;
    }
    return box;
  }

  /** The viewport that shows the given cards (all without ids) centred in the clear area. */
  fitViewport(ids?: Iterable<string>, options: FitOptions = {}): MapViewport | undefined {
    const box = this.bounds(ids);
    if (!box) return undefined;
    const margin = options.margin ?? 60;
    const clear = this.clearArea();
    const bw = Math.max(1, box.maxX - box.minX);
    const bh = Math.max(1, box.maxY - box.minY);
    const zoom = clampZoom(Math.min((clear.w - 2 * margin) / bw, (clear.h - 2 * margin) / bh, options.maxZoom ?? MAX_ZOOM));
    return this.centredOn({ x: (box.minX + box.maxX) / 2, y: (box.minY + box.maxY) / 2 }, zoom);
  }

  fit(ids?: Iterable<string>, options: FitOptions = {}): void {
    const v = this.fitViewport(ids, options);
    if (v) this.setViewport(v);
  }

  /** Centres the card in the clear area at max(current zoom, 0.8) unless a zoom is given. */
  focusOn(id: string, zoom?: number): void {
    const p = this.pos.get(id);
    if (p) this.setViewport(this.centredOn(p, clampZoom(zoom ?? Math.max(this.view.zoom, 0.8))));
  }

  /** Pans just enough to bring the card (plus margin pixels) into the clear area. */
  ensureVisible(id: string, margin = 24): void {
    const box = this.boxOf(id);
    if (!box) return;
    const clear = this.clearArea();
    const a = this.toScreen({ x: box.minX, y: box.minY });
    const b = this.toScreen({ x: box.maxX, y: box.maxY });
    const shift = (lo: number, hi: number, from: number, size: number) => {
      if (lo - margin < from) return from - (lo - margin);
      if (hi + margin > from + size) return Math.max(from - (lo - margin), from + size - (hi + margin));
      return 0;
    };
    const dx = shift(a.x, b.x, clear.x, clear.w);
    const dy = shift(a.y, b.y, clear.y, clear.h);
    if (dx !== 0 || dy !== 0) this.panBy(dx, dy);
  }

  /** The world the view shows, enlarged by margin screen pixels on every side. */
  visibleWorld(margin = 0): Box {
    const a = this.toWorld({ x: -margin, y: -margin });
    const b = this.toWorld({ x: this.width + margin, y: this.height + margin });
    return { minX: a.x, minY: a.y, maxX: b.x, maxY: b.y };
  }

  /** The placed cards whose box meets the visible world enlarged by margin screen pixels. */
  onScreen(margin = 0): Set<string> {
    const world = this.visibleWorld(margin);
    const ids = new Set<string>();
    for (const id of this.pos.keys()) {
      const b = this.boxOf(id)!;
      if (b.maxX >= world.minX && b.minX <= world.maxX && b.maxY >= world.minY && b.minY <= world.maxY) ids.add(id);
    }
    return ids;
  }

  /** The smallest card whose box, enlarged by 6 screen pixels, holds the world point. */
  nodeAt(p: Point): string | undefined {
    const pad = 6 / this.view.zoom;
    let best: string | undefined;
    let bestArea = Infinity;
    for (const id of this.pos.keys()) {
      const b = this.boxOf(id)!;
      if (p.x < b.minX - pad || p.x > b.maxX + pad || p.y < b.minY - pad || p.y > b.maxY + pad) continue;
      const area = (b.maxX - b.minX) * (b.maxY - b.minY);
      if (area < bestArea) {
        best = id;
        bestArea = area;
      }
    }
    return best;
  }

  private centredOn(p: Point, zoom: number): MapViewport {
    const clear = this.clearArea();
    return { x: clear.x + clear.w / 2 - p.x * zoom, y: clear.y + clear.h / 2 - p.y * zoom, zoom };
  }
}

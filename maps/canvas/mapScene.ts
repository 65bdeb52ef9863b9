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
  /** Glide there (380 ms) instead of jumping. */
  animate?: boolean;
}

/** How long the view glides: an animated zoom, a move or fit, a pan that brings a card into view. */
export const ZOOM_MS = 220;
export const MOVE_MS = 380;
export const REVEAL_MS = 260;

/** Animation frames and the clock, so tests can drive the scene's motion by hand. */
export interface FrameSource {
  request(step: (now: number) => void): number;
  cancel(handle: number): void;
  now(): number;
}

const NO_FRAMES: FrameSource = { request: () => 0, cancel: () => {}, now: () => 0 };

function browserFrames(): FrameSource {
  if (typeof requestAnimationFrame !== 'function') return NO_FRAMES;
  return { request: (step) => requestAnimationFrame(step), cancel: (h) => cancelAnimationFrame(h), now: () => performance.now() };
}

function easeOutCubic(t: number): number {
  const u = Math.min(1, Math.max(0, t));
  return 1 - (1 - u) ** 3;
}

/** The viewport a glide shows at eased progress e: position eases, zoom moves geometrically. */
export function viewportBetween(from: MapViewport, to: MapViewport, e: number): MapViewport {
  if (e >= 1) return to;
  const zoom = from.zoom * Math.pow(to.zoom / from.zoom, e);
  return { x: from.x + (to.x - from.x) * e, y: from.y + (to.y - from.y) * e, zoom };
}

/** A fling's velocity after `elapsed` ms, in pixels per ms. */
export function flingDecay(v: number, elapsed: number): number {
  return v * Math.pow(0.9, elapsed / 16);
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
  private glide: { from: MapViewport; to: MapViewport; start: number; dur: number; frame: number } | null = null;
  private fling: { vx: number; vy: number; last: number; frame: number } | null = null;
  /** Counts moves the user made (pans, zooms), so a later re-fit knows whether the view was touched. */
  manualMoves = 0;
  /** With reduced motion the view jumps and never flings. */
  reducedMotion = false;

  constructor(private readonly frames: FrameSource = browserFrames()) {
    super();
  }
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

  /** Whether the view is gliding or flinging. */
  get moving(): boolean {
    return this.glide !== null || this.fling !== null;
  }

  /**
   * Moves the viewport, at once or gliding (380 ms unless told); the zoom is
   * clamped and non-finite values are refused. A new move replaces a running one.
   */
  setViewport(viewport: MapViewport, options: { animate?: boolean; dur?: number } = {}): void {
    this.stopMotion();
    if (!options.animate || this.reducedMotion || this.frames === NO_FRAMES) return this.apply(viewport);
    if (!Number.isFinite(viewport.x) || !Number.isFinite(viewport.y)) return;
    const to = { x: viewport.x, y: viewport.y, zoom: clampZoom(viewport.zoom) };
    const from = this.view;
    const dur = options.dur ?? MOVE_MS;
    const step = (now: number) => {
      const g = this.glide;
      if (!g) return;
      const e = easeOutCubic((now - g.start) / g.dur);
      if (e >= 1) this.glide = null;
      else g.frame = this.frames.request(step);
      this.apply(viewportBetween(g.from, g.to, e));
    };
    this.glide = { from, to, start: this.frames.now(), dur, frame: this.frames.request(step) };
  }

  /** Where the view is headed: a glide's end, else where it is. */
  get target(): MapViewport {
    return this.glide?.to ?? this.view;
  }

  /** Keeps moving the view after a pan, slowing down, unless motion is reduced. Velocity in pixels per ms. */
  flingWith(vx: number, vy: number): void {
    this.stopMotion();
    if (this.reducedMotion || this.frames === NO_FRAMES || Math.hypot(vx, vy) < 0.15) return;
    const clamp = (v: number) => Math.min(4, Math.max(-4, v));
    const step = (now: number) => {
      const f = this.fling;
      if (!f) return;
      const elapsed = Math.min(48, Math.max(0, now - f.last));
      f.last = now;
      this.apply({ ...this.view, x: this.view.x + f.vx * elapsed, y: this.view.y + f.vy * elapsed });
      f.vx = flingDecay(f.vx, elapsed);
      f.vy = flingDecay(f.vy, elapsed);
      if (Math.hypot(f.vx, f.vy) < 0.02) this.fling = null;
      else f.frame = this.frames.request(step);
    };
    this.fling = { vx: clamp(vx), vy: clamp(vy), last: this.frames.now(), frame: this.frames.request(step) };
  }

  /** Ends a glide or fling where it is. */
  stopMotion(): void {
    if (this.glide) this.frames.cancel(this.glide.frame);
    if (this.fling) this.frames.cancel(this.fling.frame);
    this.glide = null;
    this.fling = null;
  }

  /** Stops everything that asks for frames, and the listeners (the view closes). */
  override dispose(): void {
    this.stopMotion();
    super.dispose();
  }

  private apply(viewport: MapViewport): void {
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

  /** A pan by the user: it cancels any glide or fling. */
  panBy(dx: number, dy: number): void {
    this.manualMoves++;
    this.setViewport({ ...this.view, x: this.view.x + dx, y: this.view.y + dy });
  }

  /**
   * Zooms by factor keeping the world point under the screen point where it is;
   * animated zooms take 220 ms and build on where a running glide is headed.
   */
  zoomAt(point: Point, factor: number, options: { animate?: boolean } = {}): void {
    this.manualMoves++;
    const base = options.animate ? this.target : this.view;
    const world = { x: (point.x - base.x) / base.zoom, y: (point.y - base.y) / base.zoom };
    const zoom = clampZoom(base.zoom * factor);
    this.setViewport({ x: point.x - world.x * zoom, y: point.y - world.y * zoom, zoom }, { animate: options.animate, dur: ZOOM_MS });
  }

  /** Zooms around the centre of the clear area. */
  zoomBy(factor: number, options: { animate?: boolean } = {}): void {
    const clear = this.clearArea();
    this.zoomAt({ x: clear.x + clear.w / 2, y: clear.y + clear.h / 2 }, factor, options);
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

  /** Puts the world point at the centre of the view, at the same zoom (a move by the user). */
  centreOn(p: Point): void {
    this.manualMoves++;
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
    if (v) this.setViewport(v, { animate: options.animate });
  }

  /** Centres the card in the clear area at max(current zoom, 0.8) unless a zoom is given. */
  focusOn(id: string, zoom?: number, options: { animate?: boolean } = {}): void {
    const p = this.pos.get(id);
    if (p) this.setViewport(this.centredOn(p, clampZoom(zoom ?? Math.max(this.view.zoom, 0.8))), options);
  }

  /** Pans just enough (gliding 260 ms when animated) to bring the card (plus margin pixels) into the clear area. */
  ensureVisible(id: string, margin = 24, options: { animate?: boolean } = {}): void {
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
    if (dx !== 0 || dy !== 0) this.setViewport({ ...this.view, x: this.view.x + dx, y: this.view.y + dy }, { animate: options.animate, dur: REVEAL_MS });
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

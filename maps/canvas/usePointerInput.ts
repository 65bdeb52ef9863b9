import { useEffect, useRef, type RefObject } from 'react';
import { toast } from '../../core/shared/toast';
import { LAYOUT_LABELS, type Point } from '../layouts';
import type { MapStore } from '../store';
import type { MapLayout } from '../types';
import type { CanvasElements, CanvasLive } from './canvasContext';
import { arrangeFreely, commitDrag, dragSet } from './interaction';
import type { MapScene } from './mapScene';

type Gesture =
  | { kind: 'pan'; start: Point; last: Point; moved: boolean; click: boolean; samples: Sample[] }
  | { kind: 'marquee'; start: Point; end: Point }
  | { kind: 'drag'; id: string; ids: string[]; origin: Map<string, Point>; start: Point; moved: boolean; wasSelected: boolean; modifier: boolean; onTitle: boolean; target: string | null }
  | { kind: 'pinch'; mid: Point; dist: number }
  | { kind: 'link'; source: string; start: Point; moved: boolean; target: string | null };

const EMPTY: ReadonlySet<string> = new Set();

/** A pointer position at a time, for the velocity a pan leaves behind. */
interface Sample {
  readonly t: number;
  readonly x: number;
  readonly y: number;
}

/**
 * The fling a pan ends with, in pixels per ms: the velocity between the first
 * and last of the last six samples, if the last is under 60 ms old.
 */
export function panVelocity(samples: readonly Sample[], now: number): { vx: number; vy: number } | null {
  const recent = samples.slice(-6);
  if (recent.length < 2) return null;
  const first = recent[0];
  const last = recent[recent.length - 1];
  if (now - last.t >= 60 || last.t <= first.t) return null;
  return { vx: (last.x - first.x) / (last.t - first.t), vy: (last.y - first.y) / (last.t - first.t) };
}

interface PointerOptions {
  scene: MapScene;
  store: MapStore;
  readOnly: boolean;
  selection: ReadonlySet<string>;
  setSelection: (next: ReadonlySet<string>) => void;
  setSelectedEdge: (next: string | null) => void;
  live: RefObject<CanvasLive>;
  elements: CanvasElements;
  /** Held Space: presses pan. */
  space: RefObject<boolean>;
  linkRef: RefObject<SVGPathElement | null>;
  marqueeRef: RefObject<HTMLDivElement | null>;
  focus: () => void;
  drawMoved: (moved: ReadonlyMap<string, Point>) => void;
  finishTween: () => void;
  connect: (a: string, b: string) => void;
  sprout: (from: string, world: Point) => void;
  createAt: (world: Point) => void;
  startRename: (id: string, first?: string) => void;
  openNotes: (id: string) => void;
}

/** Pointer input on the canvas: pan, pinch, marquee, card drags, link drags, double-clicks and the wheel. */
export function usePointerInput(options: PointerOptions) {
  const { scene, store, readOnly, selection, setSelection, setSelectedEdge, live, elements, space, linkRef, marqueeRef } = options;
  const { focus, drawMoved, finishTween, connect, sprout, createAt, startRename, openNotes } = options;
  const rootRef = elements.root;
  const cards = elements.cards;
  const gesture = useRef<Gesture | null>(null);
  const pointers = useRef(new Map<number, Point>());
  const renameTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const lastPress = useRef(0);

  const local = (e: { clientX: number; clientY: number }): Point => {
    const r = rootRef.current!.getBoundingClientRect();
    return { x: e.clientX - r.left, y: e.clientY - r.top };
  };

  const setDropTarget = (from: string | null, to: string | null) => {
    if (from === to) return;
    if (from) cards.current.get(from)?.classList.remove('is-drop-target');
    if (to) cards.current.get(to)?.classList.add('is-drop-target');
  };

  const onPointerDown = (e: React.PointerEvent<HTMLDivElement>) => {
    if (e.button === 2) return;
    const target = e.target as HTMLElement;
    if (target.closest('.map-rename, .map-card-hidden')) return;
    focus();
    lastPress.current = Date.now();
    const p = local(e);
    pointers.current.set(e.pointerId, p);
    if (pointers.current.size === 2) {
      const g = gesture.current;
      if (g?.kind === 'drag' && g.moved) drawMoved(new Map(g.ids.map((id) => [id, live.current.positions.get(id)!]).filter(([, q]) => q) as [string, Point][]));
      const [a, b] = [...pointers.current.values()];
      gesture.current = { kind: 'pinch', mid: { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 }, dist: Math.hypot(a.x - b.x, a.y - b.y) || 1 };
      return;
    }
    if (renameTimer.current) clearTimeout(renameTimer.current);
    const card = target.closest<HTMLElement>('[data-idea]');
    // Ghost ideas take no input: a press on one does nothing.
    if (card?.dataset.ghost) return;
    const edge = target.closest<SVGElement>('[data-edge]');
    if (edge && !card && e.button === 0 && !space.current) {
      setSelection(EMPTY);
      setSelectedEdge(edge.dataset.edge ?? null);
      return;
    }
    if (card && target.closest('.map-card-link') && !readOnly && e.button === 0) {
      gesture.current = { kind: 'link', source: card.dataset.idea!, start: p, moved: false, target: null };
      return;
    }
    setSelectedEdge(null);
    if (e.button === 1 || space.current || (!card && !e.shiftKey)) {
      scene.stopMotion();
      gesture.current = { kind: 'pan', start: p, last: p, moved: false, click: e.button === 0 && !space.current, samples: [{ t: performance.now(), ...p }] };
      return;
    }
    if (!card) {
      gesture.current = { kind: 'marquee', start: p, end: p };
      return;
    }
    const id = card.dataset.idea!;
    const modifier = e.shiftKey || e.ctrlKey || e.metaKey;
    const wasSelected = selection.has(id);
    let next = selection;
    if (modifier) {
      const copy = new Set(selection);
      if (copy.has(id)) copy.delete(id);
      else copy.add(id);
      next = copy;
    } else if (!wasSelected) next = new Set([id]);
    if (next !== selection) setSelection(next);
    const ids = dragSet(selection, id, modifier).filter((d) => live.current.positions.has(d));
    gesture.current = {
      kind: 'drag',
      id,
      ids,
      origin: new Map(ids.map((d) => [d, live.current.positions.get(d)!])),
      start: p,
      moved: false,
      wasSelected,
      modifier,
      onTitle: !!target.closest('.map-card-title'),
      target: null,
    };
  };

  const onPointerMove = (e: React.PointerEvent<HTMLDivElement>) => {
    if (!pointers.current.has(e.pointerId)) return;
    const p = local(e);
    pointers.current.set(e.pointerId, p);
    const g = gesture.current;
    if (!g) return;
    // Captured only once a gesture moves, so a plain click or double-click keeps its target.
    const capture = () => {
      if (!e.currentTarget.hasPointerCapture?.(e.pointerId)) e.currentTarget.setPointerCapture?.(e.pointerId);
    };
    if (g.kind === 'pinch') {
      const [a, b] = [...pointers.current.values()];
      const mid = { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 };
      const dist = Math.hypot(a.x - b.x, a.y - b.y) || 1;
      scene.panBy(mid.x - g.mid.x, mid.y - g.mid.y);
      scene.zoomAt(mid, dist / g.dist);
      g.mid = mid;
      g.dist = dist;
    } else if (g.kind === 'pan') {
      if (!g.moved && Math.hypot(p.x - g.start.x, p.y - g.start.y) > 3) {
        g.moved = true;
        capture();
      }
      if (g.moved) scene.panBy(p.x - g.last.x, p.y - g.last.y);
      g.last = p;
      g.samples.push({ t: performance.now(), ...p });
      if (g.samples.length > 6) g.samples.shift();
    } else if (g.kind === 'marquee') {
      g.end = p;
      capture();
      const box = marqueeRef.current;
      if (box) {
        box.hidden = false;
        box.style.left = `${Math.min(g.start.x, p.x)}px`;
        box.style.top = `${Math.min(g.start.y, p.y)}px`;
        box.style.width = `${Math.abs(p.x - g.start.x)}px`;
        box.style.height = `${Math.abs(p.y - g.start.y)}px`;
      }
    } else if (g.kind === 'link') {
      if (!g.moved && Math.hypot(p.x - g.start.x, p.y - g.start.y) > 3) {
        g.moved = true;
        capture();
      }
      const from = live.current.positions.get(g.source);
      const path = linkRef.current;
      if (!g.moved || !from || !path) return;
      const to = scene.toWorld(p);
      const dx = to.x - from.x;
      const dy = to.y - from.y;
      const cx = (from.x + to.x) / 2 + 0.12 * dy;
      const cy = (from.y + to.y) / 2 - 0.12 * dx;
      path.setAttribute('d', `M${from.x},${from.y} Q${cx},${cy} ${to.x},${to.y}`);
      path.style.display = '';
      const under = scene.nodeAt(to);
      const target = under && under !== g.source && !under.startsWith('ghost:') ? under : null;
      setDropTarget(g.target, target);
      g.target = target;
    } else if (g.kind === 'drag') {
      if (readOnly || g.ids.length === 0) return;
      if (!g.moved && Math.hypot(p.x - g.start.x, p.y - g.start.y) > 4) {
        g.moved = true;
        finishTween();
        capture();
      }
      if (!g.moved) return;
      const zoom = scene.viewport.zoom;
      const dx = (p.x - g.start.x) / zoom;
      const dy = (p.y - g.start.y) / zoom;
      drawMoved(new Map(g.ids.map((id) => [id, { x: g.origin.get(id)!.x + dx, y: g.origin.get(id)!.y + dy }])));
      let target: string | null = null;
      if (e.altKey && g.ids.length === 1) {
        const under = scene.nodeAt(scene.toWorld(p));
        if (under && under !== g.id && !under.startsWith('ghost:')) target = under;
      }
      setDropTarget(g.target, target);
      g.target = target;
    }
  };

  const endDrag = (g: Extract<Gesture, { kind: 'drag' }>, p: Point) => {
    const back = () => drawMoved(new Map([...g.origin].map(([id]) => [id, live.current.positions.get(id) ?? g.origin.get(id)!])));
    if (g.target) {
      setDropTarget(g.target, null);
      back();
      if (!store.canReparent(g.id, g.target)) toast('An idea can’t move inside its own branch');
      else store.reparent(g.id, g.target);
      return;
    }
    const zoom = scene.viewport.zoom;
    const dx = (p.x - g.start.x) / zoom;
    const dy = (p.y - g.start.y) / zoom;
    const dropped = new Map(g.ids.map((id) => [id, { x: g.origin.get(id)!.x + dx, y: g.origin.get(id)!.y + dy }]));
    if (commitDrag(store, dropped) === 'automatic') {
      back();
      const shown = live.current.positions;
      const name = LAYOUT_LABELS[live.current.layout as MapLayout] ?? live.current.layout;
      toast(`${name} arranges this view automatically.`, {
        duration: 7000,
        action: { label: 'Arrange freely from here', run: () => arrangeFreely(store, shown, dropped) },
      });
    }
  };

  const onPointerUp = (e: React.PointerEvent<HTMLDivElement>) => {
    if (!pointers.current.has(e.pointerId)) return;
    const p = local(e);
    pointers.current.delete(e.pointerId);
    const g = gesture.current;
    if (!g) return;
    if (g.kind === 'pinch') {
      if (pointers.current.size < 2) gesture.current = null;
      return;
    }
    gesture.current = null;
    if (g.kind === 'link') {
      if (linkRef.current) linkRef.current.style.display = 'none';
      setDropTarget(g.target, null);
      const from = live.current.positions.get(g.source);
      const to = scene.toWorld(p);
      if (g.target) connect(g.source, g.target);
      else if (g.moved && from && Math.hypot(to.x - from.x, to.y - from.y) > 60 / scene.viewport.zoom) sprout(g.source, to);
    } else if (g.kind === 'pan') {
      if (!g.moved && g.click) setSelection(EMPTY);
      const v = g.moved ? panVelocity(g.samples, performance.now()) : null;
      if (v) scene.flingWith(v.vx, v.vy);
    } else if (g.kind === 'marquee') {
      if (marqueeRef.current) marqueeRef.current.hidden = true;
      const a = scene.toWorld(g.start);
      const b = scene.toWorld(g.end);
      const [x0, x1] = [Math.min(a.x, b.x), Math.max(a.x, b.x)];
      const [y0, y1] = [Math.min(a.y, b.y), Math.max(a.y, b.y)];
      const inside = [...live.current.positions].filter(([id, q]) => !id.startsWith('ghost:') && q.x >= x0 && q.x <= x1 && q.y >= y0 && q.y <= y1).map(([id]) => id);
      if (inside.length > 0) setSelection(new Set([...selection, ...inside]));
    } else if (g.kind === 'drag') {
      if (g.moved && !readOnly) endDrag(g, p);
      else if (!g.moved && g.wasSelected && !g.modifier && selection.size === 1 && g.onTitle && !readOnly) {
        renameTimer.current = setTimeout(() => startRename(g.id), 280);
      } else if (!g.moved && !g.modifier) setSelection(new Set([g.id]));
    }
  };

  const onPointerCancel = (e: React.PointerEvent<HTMLDivElement>) => {
    pointers.current.delete(e.pointerId);
    const g = gesture.current;
    if (g?.kind === 'drag' && g.moved) drawMoved(new Map([...g.origin].map(([id, q]) => [id, live.current.positions.get(id) ?? q])));
    if (g?.kind === 'link' || g?.kind === 'drag') setDropTarget(g.target, null);
    if (linkRef.current) linkRef.current.style.display = 'none';
    gesture.current = null;
    if (marqueeRef.current) marqueeRef.current.hidden = true;
  };

  const onDoubleClick = (e: React.MouseEvent<HTMLDivElement>) => {
    if (renameTimer.current) clearTimeout(renameTimer.current);
    const target = e.target as HTMLElement;
    if (target.closest('.map-rename, .map-card-hidden, .map-card-link, [data-edge]')) return;
    const card = target.closest<HTMLElement>('[data-idea]');
    if (card?.dataset.ghost) return;
    if (card) openNotes(card.dataset.idea!);
    else createAt(scene.toWorld(local(e)));
  };

  // Wheel and Space need listeners React does not give: a non-passive wheel and window blur.
  useEffect(() => {
    const root = rootRef.current!;
    const onWheel = (e: WheelEvent) => {
      e.preventDefault();
      const unit = e.deltaMode === 1 ? 16 : e.deltaMode === 2 ? 400 : 1;
      const r = root.getBoundingClientRect();
      if (e.ctrlKey || e.metaKey) scene.zoomAt({ x: e.clientX - r.left, y: e.clientY - r.top }, Math.exp(-e.deltaY * unit * 0.0024));
      else scene.panBy(-e.deltaX * unit, -e.deltaY * unit);
    };
    const holdSpace = (on: boolean) => {
      space.current = on;
      if (on) root.setAttribute('data-space', '');
      else root.removeAttribute('data-space');
    };
    const onBlur = () => holdSpace(false);
    // Space held with focus on the canvas or on the page itself (not in a field) pans.
    const onKeyDown = (e: KeyboardEvent) => {
      if (e.key !== ' ' || (document.activeElement !== root && document.activeElement !== document.body)) return;
      e.preventDefault();
      if (!e.repeat) holdSpace(true);
    };
    const onKeyUp = (e: KeyboardEvent) => {
      if (e.key === ' ') holdSpace(false);
    };
    root.addEventListener('wheel', onWheel, { passive: false });
    window.addEventListener('blur', onBlur);
    window.addEventListener('keydown', onKeyDown);
    window.addEventListener('keyup', onKeyUp);
    return () => {
      root.removeEventListener('wheel', onWheel);
      window.removeEventListener('blur', onBlur);
      window.removeEventListener('keydown', onKeyDown);
      window.removeEventListener('keyup', onKeyUp);
    };
  }, [scene, rootRef, space]);

  useEffect(
    () => () => {
      if (renameTimer.current) clearTimeout(renameTimer.current);
    },
    [],
  );

  return { onPointerDown, onPointerMove, onPointerUp, onPointerCancel, onDoubleClick };
}

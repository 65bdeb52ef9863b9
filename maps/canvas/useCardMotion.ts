import { useCallback, useLayoutEffect, useRef, type RefObject } from 'react';
import type { Point, Positions } from '../layouts';
import type { CanvasElements, CanvasLive } from './canvasContext';
import { edgeDrawing, type CurveLine } from './curves';
import type { MapScene } from './mapScene';
import { systemMotion } from './motion';
import { markMoving } from './movingMark';
import { between, easeInOutCubic, LAYOUT_TWEEN_MS, TWEEN_MS, tweenPlan, type Tween } from './tween';

/** At most this many ideas appearing together are marked fresh, for this long. */
const FRESH_MAX = 60;
const FRESH_MS = 700;

interface CardMotionOptions {
  scene: MapScene;
  live: RefObject<CanvasLive>;
  elements: CanvasElements;
  positions: Positions;
  layout: string;
  /** New positions are being computed; the view counts as moving until they are in place. */
  pending?: boolean;
}

/** Card motion outside React: direct writes for drags, and glides when positions change. */
export function useCardMotion({ scene, live, elements, positions, layout, pending = false }: CardMotionOptions) {
  const { cards, curves } = elements;
  const rootRef = elements.root;
  // Cards gliding, or a layout on its way, count as the view moving.
  const gliding = useRef(false);
  const waiting = useRef(pending);
  const showMotion = useCallback(() => {
    markMoving(rootRef.current, 'cards', gliding.current);
    markMoving(rootRef.current, 'layout', waiting.current);
  }, [rootRef]);
  useLayoutEffect(() => {
    waiting.current = pending;
    showMotion();
  }, [pending, showMotion]);
  // What the DOM shows, which differs from the targets while cards move.
  const displayed = useRef(new Map<string, Point>());
  /** Writes moving cards and their curves straight to the DOM, outside React. */
  const drawMoved = useCallback((moved: ReadonlyMap<string, Point>) => {
    const { positions: base, linesOf: by, style: st } = live.current;
    const at = (id: string) => moved.get(id) ?? base.get(id);
    const touched = new Set<CurveLine>();
    for (const [id, p] of moved) {
      displayed.current.set(id, p);
      const el = cards.current.get(id);
      if (el) el.style.transform = `translate(${p.x}px, ${p.y}px) translate(-50%, -50%)`;
      for (const s of by.get(id) ?? []) touched.add(s);
    }
    for (const line of touched) {
      const a = at(line.a);
      const b = at(line.b);
      const g = curves.current.get(line.id);
      if (!a || !b || !g) continue;
      const drawing = edgeDrawing(line, a, b, st, scene.sizeOf(line.b));
      g.querySelectorAll('path').forEach((path) => path.setAttribute('d', drawing.d));
      if (drawing.arrow) g.querySelector('polygon')?.setAttribute('points', drawing.arrow);
      const text = g.querySelector('text');
      if (text && drawing.label) {
        text.setAttribute('x', String(drawing.label.x));
        text.setAttribute('y', String(drawing.label.y));
      }
    }
  }, [scene, live, cards, curves]);

  // Cards glide to new places rather than jump; a frame is asked for only while they move.
  const tweenLayout = useRef(layout);
  const tweenFrame = useRef<number | null>(null);
  useLayoutEffect(() => {
    const shown = displayed.current;
    displayed.current = new Map(positions);
    const reduced = systemMotion.reduced;
    const plan = reduced ? new Map<string, Tween>() : tweenPlan(shown, positions, live.current.snapshot.parentOf);
    const dur = tweenLayout.current !== layout ? LAYOUT_TWEEN_MS : TWEEN_MS;
    tweenLayout.current = layout;
    // A few ideas appearing at once sprout: a short growing mark on the new cards.
    if (shown.size > 0 && !reduced) {
      const fresh = [...positions.keys()].filter((id) => !shown.has(id));
      if (fresh.length > 0 && fresh.length <= FRESH_MAX) {
        const els = fresh.map((id) => cards.current.get(id)).filter((el): el is HTMLElement => !!el);
        els.forEach((el) => el.classList.add('is-fresh'));
        setTimeout(() => els.forEach((el) => el.classList.remove('is-fresh')), FRESH_MS);
      }
    }
    // Cards and curves are not re-rendered for a new place: whatever does not glide jumps here.
    const jumps = new Map<string, Point>();
    for (const [id, to] of positions) {
      const was = shown.get(id);
      if (was && (was.x !== to.x || was.y !== to.y) && (!plan.has(id) || typeof requestAnimationFrame !== 'function')) jumps.set(id, to);
    }
    if (jumps.size > 0) drawMoved(jumps);
    if (plan.size === 0 || typeof requestAnimationFrame !== 'function') return;
    drawMoved(new Map([...plan].map(([id, t]) => [id, t.from])));
    gliding.current = true;
    showMotion();
    const start = performance.now();
    tweenFrame.current = requestAnimationFrame(function step(now) {
      const eased = easeInOutCubic((now - start) / dur);
      drawMoved(new Map([...plan].map(([id, t]) => [id, between(t, eased)])));
      tweenFrame.current = eased < 1 ? requestAnimationFrame(step) : null;
      if (tweenFrame.current === null) {
        gliding.current = false;
        showMotion();
      }
    });
    return () => {
      if (tweenFrame.current !== null) cancelAnimationFrame(tweenFrame.current);
      tweenFrame.current = null;
      gliding.current = false;
      showMotion();
    };
  }, [positions, layout, drawMoved, live, showMotion, cards]);

  /** Ends a running glide at once, every card at its target (a drag takes over). */
  const finishTween = useCallback(() => {
    if (tweenFrame.current === null) return;
    cancelAnimationFrame(tweenFrame.current);
    tweenFrame.current = null;
    gliding.current = false;
    showMotion();
    const targets = live.current.positions;
    const off = new Map<string, Point>();
    for (const [id, p] of displayed.current) {
      const to = targets.get(id);
      if (to && (to.x !== p.x || to.y !== p.y)) off.set(id, to);
    }
    drawMoved(off);
  }, [drawMoved, live, showMotion]);

  return { drawMoved, finishTween };
}

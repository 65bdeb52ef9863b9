import { useEffect, useRef } from 'react';
import type { CurveLine } from './curves';
import type { MapScene } from './mapScene';
import { fromMinimap, MIN_CARD, MINIMAP_HEIGHT, MINIMAP_WIDTH, minimapFrame, toMinimap, type MinimapFrame } from './minimap';
import type { PaletteColour } from './palette';
import { THEMES, type CanvasTheme } from './theme';

const VIEW_REDRAW_MS = 100;

interface MinimapProps {
  scene: MapScene;
  lines: readonly CurveLine[];
  /** Each drawn idea's palette colour. */
  colours: ReadonlyMap<string, PaletteColour>;
  theme: CanvasTheme;
}

/**
 * The whole map small in a corner: every curve as a line, every card as a
 * rectangle and the visible world in gold. Pressing or dragging on it moves
 * the view there. It redraws after the cards move, and every 100 ms at most while the view moves.
 */
export function Minimap({ scene, lines, colours, theme }: MinimapProps) {
  const ref = useRef<HTMLCanvasElement>(null);
  const frame = useRef<MinimapFrame | null>(null);
  const latest = useRef({ lines, colours, theme });
  latest.current = { lines, colours, theme };

  useEffect(() => {
    const canvas = ref.current;
    const ctx = canvas?.getContext('2d');
    if (!canvas || !ctx) return;
    const ratio = Math.min(2, window.devicePixelRatio || 1);
    canvas.width = MINIMAP_WIDTH * ratio;
    canvas.height = MINIMAP_HEIGHT * ratio;
    let asked: number | null = null;
    let later: ReturnType<typeof setTimeout> | null = null;
    let drawnAt = -Infinity;
    // "data-pending" while what it shows lags behind the view.
    const draw = () => {
      asked = null;
      drawnAt = performance.now();
      canvas.removeAttribute('data-pending');
      const { lines: ls, colours: cs, theme: t } = latest.current;
      const colours = THEMES[t];
      const f = minimapFrame(scene.bounds(), scene.visibleWorld());
      frame.current = f;
      ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
      ctx.clearRect(0, 0, MINIMAP_WIDTH, MINIMAP_HEIGHT);
      ctx.lineWidth = 1;
      ctx.strokeStyle = colours.tree;
      ctx.beginPath();
      for (const line of ls) {
        const a = scene.pos.get(line.a);
        const b = scene.pos.get(line.b);
        if (!a || !b) continue;
        const p = toMinimap(f, a);
        const q = toMinimap(f, b);
        ctx.moveTo(p.x, p.y);
        ctx.lineTo(q.x, q.y);
      }
      ctx.stroke();
      ctx.globalAlpha = 0.55;
      for (const [id, p] of scene.pos) {
        const { w, h } = scene.sizeOf(id);
        const cw = Math.max(MIN_CARD.w, w * f.scale);
        const ch = Math.max(MIN_CARD.h, h * f.scale);
        const c = toMinimap(f, p);
        ctx.fillStyle = colours.palette[cs.get(id) ?? 'default'];
        ctx.fillRect(c.x - cw / 2, c.y - ch / 2, cw, ch);
      }
      ctx.globalAlpha = 1;
      const view = scene.visibleWorld();
      const a = toMinimap(f, { x: view.minX, y: view.minY });
      const b = toMinimap(f, { x: view.maxX, y: view.maxY });
      ctx.strokeStyle = colours.gold;
      ctx.lineWidth = 1.5;
      ctx.strokeRect(a.x, a.y, b.x - a.x, b.y - a.y);
    };
    const schedule = () => {
      canvas.setAttribute('data-pending', '');
      if (asked === null) asked = requestAnimationFrame(draw);
    };
    // While the view moves the whole map is redrawn at most every 100 ms: on a big map that is most of a frame.
    const viewMoved = () => {
      if (asked !== null || later !== null) return;
      const wait = drawnAt + VIEW_REDRAW_MS - performance.now();
      if (wait <= 0) return schedule();
      canvas.setAttribute('data-pending', '');
      later = setTimeout(() => {
        later = null;
        schedule();
      }, wait);
    };
    schedule();
    const stops = [scene.subscribe(viewMoved), scene.moved.subscribe(schedule)];
    return () => {
      stops.forEach((stop) => stop());
      if (asked !== null) cancelAnimationFrame(asked);
      if (later !== null) clearTimeout(later);
    };
  }, [scene, lines, colours, theme]);

  const moveTo = (e: React.PointerEvent<HTMLCanvasElement>) => {
    const f = frame.current;
    if (!f) return;
    const r = e.currentTarget.getBoundingClientRect();
    scene.centreOn(fromMinimap(f, { x: e.clientX - r.left, y: e.clientY - r.top }));
  };

  return (
    <canvas
      ref={ref}
      className="map-minimap"
      role="img"
      aria-label="Minimap"
      title="Click or drag to move the view"
      style={{ width: MINIMAP_WIDTH, height: MINIMAP_HEIGHT }}
      onPointerDown={(e) => {
        if (e.button !== 0) return;
        // The canvas under it must not start a pan or clear the selection.
        e.stopPropagation();
        e.currentTarget.setPointerCapture(e.pointerId);
        moveTo(e);
      }}
      onPointerMove={(e) => {
        if (e.currentTarget.hasPointerCapture(e.pointerId)) {
          e.stopPropagation();
          moveTo(e);
        }
      }}
      onPointerUp={(e) => {
        e.stopPropagation();
        if (e.currentTarget.hasPointerCapture(e.pointerId)) e.currentTarget.releasePointerCapture(e.pointerId);
      }}
      onDoubleClick={(e) => e.stopPropagation()}
    />
  );
}

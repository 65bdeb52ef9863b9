import { useEffect, useImperativeHandle, useRef, type Ref } from 'react';
import { ActivityLayer } from './activity';
import type { CurveLine, CurveStyle } from './curves';
import { detailLevel, type MapScene } from './mapScene';
import type { PaletteColour } from './palette';
import { THEMES, type CanvasTheme } from './theme';

/** What the canvas asks of its activity layer. */
export interface ActivityHandle {
  /** Plays the link-forming flourish once the link's curve is drawn. */
  formLink(lineId: string, from: string): void;
}

interface ActivityOverlayProps {
  ref?: Ref<ActivityHandle | null>;
  scene: MapScene;
  /** Impulses and sparks are scheduled (animation on, canvas shown, motion allowed). */
  live: boolean;
  lines: readonly CurveLine[];
  linesOf: ReadonlyMap<string, readonly CurveLine[]>;
  style: CurveStyle;
  selection: ReadonlySet<string>;
  /** The ideas far zoom keeps as real cards. */
  keptAtFar: (id: string) => boolean;
  dimmed: ReadonlySet<string>;
  colours: ReadonlyMap<string, PaletteColour>;
  theme: CanvasTheme;
}

/**
 * One drawing surface over the whole view, on one animation-frame loop that
 * runs only while something moves: it stops when the layer is not live and
 * nothing is under way, and while the window is hidden.
 */
export function ActivityOverlay(props: ActivityOverlayProps) {
  const { ref, scene } = props;
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const layer = useRef(new ActivityLayer());
  const latest = useRef(props);
  latest.current = props;
  const wake = useRef<() => void>(() => {});

  useImperativeHandle(ref, () => ({
    formLink: (lineId, from) => {
      layer.current.formLink(lineId, from, performance.now());
      wake.current();
    },
  }));

  useEffect(() => {
    const canvas = canvasRef.current;
    const ctx = canvas?.getContext('2d');
    if (!canvas || !ctx) return;
    let frame: number | null = null;
    const hidden = () => typeof document !== 'undefined' && document.visibilityState === 'hidden';
    const run = (now: number) => {
      frame = null;
      const p = latest.current;
      const ratio = Math.min(2, window.devicePixelRatio || 1);
      const { width, height } = scene.size;
      const w = Math.round(width * ratio);
      const h = Math.round(height * ratio);
      if (canvas.width !== w || canvas.height !== h) {
        canvas.width = w;
        canvas.height = h;
      }
      const { x, y, zoom } = scene.viewport;
      const input = {
        now,
        live: p.live && !hidden(),
        zoom,
        world: scene.visibleWorld(60),
        pos: scene.pos,
        sizeOf: (id: string) => scene.sizeOf(id),
        lines: p.lines,
        linesOf: p.linesOf,
        style: p.style,
      };
      layer.current.step(input);
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.clearRect(0, 0, canvas.width, canvas.height);
      const placeholders = detailLevel(zoom, scene.pos.size) === 'far' ? [...scene.pos.keys()].filter((id) => !p.keptAtFar(id)) : [];
      const showing = input.live || layer.current.busy || placeholders.length > 0 || p.selection.size > 0;
      if (showing) {
        ctx.setTransform(ratio * zoom, 0, 0, ratio * zoom, ratio * x, ratio * y);
        layer.current.draw(ctx, input, {
          colours: THEMES[p.theme],
          selection: p.selection,
          placeholders,
          dimmed: p.dimmed,
          colourOf: (id) => p.colours.get(id) ?? 'default',
        });
      }
      // Frames go on only while something moves; still pictures are redrawn when the view or the cards change.
      if ((input.live || layer.current.busy) && !hidden()) frame = requestAnimationFrame(run);
    };
    const ask = () => {
      if (frame === null) frame = requestAnimationFrame(run);
    };
    wake.current = ask;
    const onVisible = () => {
      if (!hidden()) ask();
    };
    document.addEventListener('visibilitychange', onVisible);
    const stops = [scene.subscribe(ask), scene.moved.subscribe(ask)];
    ask();
    return () => {
      stops.forEach((stop) => stop());
      document.removeEventListener('visibilitychange', onVisible);
      if (frame !== null) cancelAnimationFrame(frame);
      wake.current = () => {};
    };
  }, [scene]);

  // A change of what is shown (selection, theme, detail, live) is drawn on the next frame.
  useEffect(() => wake.current(), [props.live, props.lines, props.selection, props.theme, props.dimmed, props.colours]);

  return <canvas ref={canvasRef} className="map-activity" aria-hidden="true" />;
}

import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import type { Positions } from '../layouts';
import type { MapStore } from '../store';
import type { CanvasElements, RenameState } from './canvasContext';
import { detailLevel, type MapScene } from './mapScene';
import { markMoving } from './movingMark';

const CULL_ABOVE = 220;
const MOVING_MS = 160;

interface ViewportOptions {
  scene: MapScene;
  store: MapStore;
  readOnly: boolean;
  elements: CanvasElements;
  positions: Positions;
  layout: string;
  rename: RenameState | null;
}

/**
 * The viewport written to the DOM (one transform, the detail level, the dotted
 * background), stored when it rests, culling for large maps, and the first view.
 */
export function useViewport({ scene, store, readOnly, elements, positions, layout, rename }: ViewportOptions): void {
  const { cards, curves, lineCache } = elements;
  const rootRef = elements.root;
  const worldRef = elements.world;

  const [sized, setSized] = useState(false);
  useLayoutEffect(() => {
    const root = rootRef.current!;
    const measure = () => {
      const r = root.getBoundingClientRect();
      scene.setSize(r.width, r.height);
      if (r.width > 0 && r.height > 0) setSized(true);
    };
    measure();
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(measure);
    observer?.observe(root);
    return () => observer?.disconnect();
  }, [scene, rootRef]);

  // Large maps hide what lies well outside the view; small ones show everything.
  const cullTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const scheduleCull = useCallback(() => {
    if (cullTimer.current) clearTimeout(cullTimer.current);
    cullTimer.current = setTimeout(() => {
      cullTimer.current = null;
      const all = scene.pos.size <= CULL_ABOVE;
      const shown = all ? null : scene.onScreen(240);
      const area = scene.visibleWorld(240);
      for (const [id, el] of cards.current) el.classList.toggle('is-culled', !!shown && !shown.has(id));
      for (const [id, el] of curves.current) {
        const line = lineCache.current.get(id);
        const a = line && scene.pos.get(line.a);
        const b = line && scene.pos.get(line.b);
        const outside =
          !!shown && !!a && !!b && !shown.has(line.a) && !shown.has(line.b) &&
          (Math.max(a.x, b.x) < area.minX || Math.min(a.x, b.x) > area.maxX || Math.max(a.y, b.y) < area.minY || Math.min(a.y, b.y) > area.maxY);
        el.classList.toggle('is-culled', outside);
      }
    }, 60);
  }, [scene, cards, curves, lineCache]);

  useEffect(() => {
    let idle: ReturnType<typeof setTimeout> | null = null;
    const apply = () => {
      const { x, y, zoom } = scene.viewport;
      const world = worldRef.current;
      const root = rootRef.current;
      if (world) world.style.transform = `translate(${x}px, ${y}px) scale(${zoom})`;
      if (root) {
        // Written only when they change: either restyles every card under the root.
        const detail = detailLevel(zoom, scene.pos.size);
        if (root.dataset.detail !== detail) root.dataset.detail = detail;
        // The link dot stays grabbable when zoomed out.
        const linkScale = String(Math.min(2.4, Math.max(1, 1 / zoom)));
        if (root.style.getPropertyValue('--link-scale') !== linkScale) root.style.setProperty('--link-scale', linkScale);
        const step = 24 * zoom;
        root.style.backgroundSize = `${step}px ${step}px`;
        root.style.backgroundPosition = `${x}px ${y}px`;
      }
    };
    apply();
    // The view counts as moving while it glides or flings and for 160 ms after any change.
    let settle: ReturnType<typeof setTimeout> | null = null;
    const settled = () => {
      settle = null;
      if (scene.moving) settle = setTimeout(settled, MOVING_MS);
      else markMoving(rootRef.current, 'view', false);
    };
    const stop = scene.subscribe(() => {
      apply();
      markMoving(rootRef.current, 'view', true);
      if (settle) clearTimeout(settle);
      settle = setTimeout(settled, MOVING_MS);
      if (idle) clearTimeout(idle);
      idle = setTimeout(() => {
        if (!readOnly) store.setViewport(scene.viewport);
      }, 500);
      scheduleCull();
    });
    return () => {
      stop();
      if (idle) clearTimeout(idle);
      if (settle) clearTimeout(settle);
    };
  }, [scene, store, readOnly, scheduleCull, rootRef, worldRef]);

  // Cards moved too (a layout, a remote change): what is on screen may differ.
  useEffect(() => scheduleCull(), [positions, scheduleCull]);
  useEffect(
    () => () => {
      if (cullTimer.current) clearTimeout(cullTimer.current);
    },
    [],
  );

  // The first view: the stored viewport, else the whole map; a layout switch fits again.
  const shownLayout = useRef<string | null>(null);
  useLayoutEffect(() => {
    if (!sized || positions.size === 0) return;
    if (shownLayout.current === null) {
      const stored = store.getViewport();
      if (stored) scene.setViewport(stored);
      else {
        scene.fit(undefined, { maxZoom: 1 });
        // Cards measured with fallback fonts change size when the real ones load: fit again, unless the user moved the view.
        const untouched = scene.manualMoves;
        void document.fonts?.ready.then(() => {
          if (scene.manualMoves === untouched && !scene.moving) scene.fit(undefined, { maxZoom: 1 });
        });
      }
    } else if (shownLayout.current !== layout) {
      scene.fit(undefined, { maxZoom: 1, animate: true });
    }
    shownLayout.current = layout;
  }, [sized, positions, layout, scene, store]);

  useEffect(() => {
    if (rename && positions.has(rename.id)) scene.ensureVisible(rename.id, 24, { animate: true });
  }, [rename, positions, scene]);
}

import { useCallback, useEffect, useImperativeHandle, useLayoutEffect, useMemo, useRef, useState, type Ref } from 'react';
import { isApplePlatform } from '../../core/prefs/keys';
import { toast } from '../../core/shared/toast';
import { computeLayout, estimateSize, LAYOUT_LABELS, visibleIds, type Point, type Positions } from '../layouts';
import type { DeleteMode, MapStore } from '../store';
import type { MapLayout, MapNode } from '../types';
import { Card, type CardActions, type RenameState } from './Card';
import { curveStyle, edgeDrawing, edgeSpecs, reuseSpecs, type EdgeSpec } from './curves';
import { EdgeLayer } from './EdgeLayer';
import { groupOutlines } from './groups';
import { arrangeFreely, arrowTarget, cleanTitle, commitDrag, deletePlan, dragSet } from './interaction';
import { keyCommand, type MapCommand } from './keys';
import { layoutKey } from './layoutKey';
import { between, easeInOutCubic, LAYOUT_TWEEN_MS, TWEEN_MS, tweenPlan, type Tween } from './tween';
import { detailLevel, type MapScene } from './mapScene';
import { useStoreValue } from './useStoreValue';
import './mapCanvas.css';

/** What the page around the canvas asks of it (toolbar buttons). */
export interface MapCanvasHandle {
  addIdea(): void;
  focus(): void;
}

export interface DeleteRequest {
  readonly ids: readonly string[];
  /** The title of the one idea asked for, or null for several. */
  readonly title: string | null;
  readonly underneath: number;
}

export interface MapCanvasProps {
  ref?: Ref<MapCanvasHandle | null>;
  store: MapStore;
  scene: MapScene;
  readOnly: boolean;
  label: string;
  /** Opens the idea's notes page (double-click, Mod+Enter). */
  onOpenNotes?: (id: string) => void;
  /** After a renamed idea's title is stored: its notes page follows. */
  onRenamed?: (id: string, title: string) => void;
  /** Asks how to delete ideas that have ideas underneath; null cancels. */
  confirmDelete?: (request: DeleteRequest) => Promise<DeleteMode | null>;
}

type Gesture =
  | { kind: 'pan'; start: Point; last: Point; moved: boolean; click: boolean }
  | { kind: 'marquee'; start: Point; end: Point }
  | { kind: 'drag'; id: string; ids: string[]; origin: Map<string, Point>; start: Point; moved: boolean; wasSelected: boolean; modifier: boolean; onTitle: boolean; target: string | null }
  | { kind: 'pinch'; mid: Point; dist: number }
  | { kind: 'link'; source: string; start: Point; moved: boolean; target: string | null };

const EMPTY: ReadonlySet<string> = new Set();
const CULL_ABOVE = 220;

function categoryShown(node: MapNode, parent: MapNode | undefined): string | null {
  const c = node.category;
  if (!c) return null;
  if (c.toLowerCase() === node.title.toLowerCase()) return null;
  if (parent?.category && parent.category.toLowerCase() === c.toLowerCase()) return null;
  return c;
}

/**
 * The map canvas: cards at their layout positions over their curves, panned and
 * zoomed by writing one transform, dragged by writing card transforms directly,
 * so pointer motion never re-renders the cards.
 */
export function MapCanvas({ ref, store, scene, readOnly, label, onOpenNotes, onRenamed, confirmDelete }: MapCanvasProps) {
  const snapshot = useStoreValue(store, () => store.snapshot());
  const layout = snapshot.meta.layout;
  const [selection, setSelection] = useState<ReadonlySet<string>>(EMPTY);
  const [rename, setRename] = useState<RenameState | null>(null);
  const [selectedEdge, setSelectedEdge] = useState<string | null>(null);

  const rootRef = useRef<HTMLDivElement>(null);
  const worldRef = useRef<HTMLDivElement>(null);
  const marqueeRef = useRef<HTMLDivElement>(null);
  const linkRef = useRef<SVGPathElement>(null);
  const cards = useRef(new Map<string, HTMLElement>());
  const curves = useRef(new Map<string, SVGGElement>());
  const gesture = useRef<Gesture | null>(null);
  const pointers = useRef(new Map<number, Point>());
  const space = useRef(false);
  const renameTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const lastPress = useRef(0);

  // ---- what is drawn ----

  const visible = useMemo(() => visibleIds(snapshot), [snapshot]);
  const ordered = useMemo(() => store.ordered({ visibleOnly: true }), [store, snapshot]); // eslint-disable-line react-hooks/exhaustive-deps
  const key = useMemo(() => layoutKey(snapshot, visible), [snapshot, visible]);
  const layoutCache = useRef<{ key: string; positions: Positions } | null>(null);
  if (layoutCache.current?.key !== key) layoutCache.current = { key, positions: computeLayout(snapshot, layout) };
  const positions = layoutCache.current.positions;

  const specCache = useRef(new Map<string, EdgeSpec>());
  const specs = useMemo(() => {
    const next = reuseSpecs(specCache.current, edgeSpecs(snapshot, visible));
    specCache.current = new Map(next.map((s) => [s.id, s]));
    return next;
  }, [snapshot, visible]);
  const specsOf = useMemo(() => {
    const by = new Map<string, EdgeSpec[]>();
    for (const s of specs) {
      for (const end of [s.a, s.b]) {
        const list = by.get(end);
        if (list) list.push(s);
        else by.set(end, [s]);
      }
    }
    return by;
  }, [specs]);
  const style = curveStyle(layout);
  const outlines = useMemo(() => groupOutlines(snapshot, ordered, positions, (id) => scene.sizeOf(id)), [snapshot, ordered, positions, scene]);

  // The latest values, for handlers that live longer than one render.
  const live = useRef({ snapshot, positions, selection, specsOf, style, layout, ordered });
  live.current = { snapshot, positions, selection, specsOf, style, layout, ordered };

  useLayoutEffect(() => {
    scene.place(positions);
    for (const node of ordered) scene.sizes.set(node.id, { w: node.width ?? estimateSize(node).w, h: estimateSize(node).h });
  }, [scene, positions, ordered]);

  // Selection of ideas that went away (deleted, collapsed) is dropped.
  useEffect(() => {
    if (selection.size > 0) setSelectedEdge(null);
  }, [selection]);
  useEffect(() => {
    if (selectedEdge && !specCache.current.has(selectedEdge)) setSelectedEdge(null);
  }, [specs, selectedEdge]);
  useEffect(() => {
    if ([...selection].some((id) => !visible.has(id))) setSelection(new Set([...selection].filter((id) => visible.has(id))));
  }, [visible, selection]);

  // What the DOM shows, which differs from the targets while cards move.
  const displayed = useRef(new Map<string, Point>());
  /** Writes moving cards and their curves straight to the DOM, outside React. */
  const drawMoved = useCallback((moved: ReadonlyMap<string, Point>) => {
    const { positions: base, specsOf: by, style: st } = live.current;
    const at = (id: string) => moved.get(id) ?? base.get(id);
    const touched = new Set<EdgeSpec>();
    for (const [id, p] of moved) {
      displayed.current.set(id, p);
      const el = cards.current.get(id);
      if (el) el.style.transform = `translate(${p.x}px, ${p.y}px) translate(-50%, -50%)`;
      for (const s of by.get(id) ?? []) touched.add(s);
    }
    for (const spec of touched) {
      const a = at(spec.a);
      const b = at(spec.b);
      const g = curves.current.get(spec.id);
      if (!a || !b || !g) continue;
      const drawing = edgeDrawing(spec, a, b, st, scene.sizeOf(spec.b));
      g.querySelectorAll('path').forEach((path) => path.setAttribute('d', drawing.d));
      if (drawing.arrow) g.querySelector('polygon')?.setAttribute('points', drawing.arrow);
      const text = g.querySelector('text');
      if (text && drawing.label) {
        text.setAttribute('x', String(drawing.label.x));
        text.setAttribute('y', String(drawing.label.y));
      }
    }
  }, [scene]);

  // Cards glide to new places rather than jump; a frame is asked for only while they move.
  const tweenLayout = useRef(layout);
  const tweenFrame = useRef<number | null>(null);
  useLayoutEffect(() => {
    const shown = displayed.current;
    displayed.current = new Map(positions);
    const reduced = typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches;
    const plan = reduced ? new Map<string, Tween>() : tweenPlan(shown, positions, live.current.snapshot.parentOf);
    const dur = tweenLayout.current !== layout ? LAYOUT_TWEEN_MS : TWEEN_MS;
    tweenLayout.current = layout;
    if (plan.size === 0 || typeof requestAnimationFrame !== 'function') return;
    drawMoved(new Map([...plan].map(([id, t]) => [id, t.from])));
    const root = rootRef.current;
    root?.setAttribute('data-moving', 'cards');
    const start = performance.now();
    tweenFrame.current = requestAnimationFrame(function step(now) {
      const eased = easeInOutCubic((now - start) / dur);
      drawMoved(new Map([...plan].map(([id, t]) => [id, between(t, eased)])));
      tweenFrame.current = eased < 1 ? requestAnimationFrame(step) : null;
      if (tweenFrame.current === null) root?.removeAttribute('data-moving');
    });
    return () => {
      if (tweenFrame.current !== null) cancelAnimationFrame(tweenFrame.current);
      tweenFrame.current = null;
      root?.removeAttribute('data-moving');
    };
  }, [positions, layout, drawMoved]);

  /** Ends a running glide at once, every card at its target (a drag takes over). */
  const finishTween = useCallback(() => {
    if (tweenFrame.current === null) return;
    cancelAnimationFrame(tweenFrame.current);
    tweenFrame.current = null;
    rootRef.current?.removeAttribute('data-moving');
    const targets = live.current.positions;
    const off = new Map<string, Point>();
    for (const [id, p] of displayed.current) {
      const to = targets.get(id);
      if (to && (to.x !== p.x || to.y !== p.y)) off.set(id, to);
    }
    drawMoved(off);
  }, [drawMoved]);

  // ---- viewport ----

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
  }, [scene]);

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
        const spec = specCache.current.get(id);
        const a = spec && scene.pos.get(spec.a);
        const b = spec && scene.pos.get(spec.b);
        const outside =
          !!shown && !!a && !!b && !shown.has(spec.a) && !shown.has(spec.b) &&
          (Math.max(a.x, b.x) < area.minX || Math.min(a.x, b.x) > area.maxX || Math.max(a.y, b.y) < area.minY || Math.min(a.y, b.y) > area.maxY);
        el.classList.toggle('is-culled', outside);
      }
    }, 60);
  }, [scene]);

  useEffect(() => {
    let idle: ReturnType<typeof setTimeout> | null = null;
    const apply = () => {
      const { x, y, zoom } = scene.viewport;
      const world = worldRef.current;
      const root = rootRef.current;
      if (world) world.style.transform = `translate(${x}px, ${y}px) scale(${zoom})`;
      if (root) {
        root.dataset.detail = detailLevel(zoom, scene.pos.size);
        // The link dot stays grabbable when zoomed out.
        root.style.setProperty('--link-scale', String(Math.min(2.4, Math.max(1, 1 / zoom))));
        const step = 24 * zoom;
        root.style.backgroundSize = `${step}px ${step}px`;
        root.style.backgroundPosition = `${x}px ${y}px`;
      }
    };
    apply();
    const stop = scene.subscribe(() => {
      apply();
      if (idle) clearTimeout(idle);
      idle = setTimeout(() => {
        if (!readOnly) store.setViewport(scene.viewport);
      }, 500);
      scheduleCull();
    });
    return () => {
      stop();
      if (idle) clearTimeout(idle);
    };
  }, [scene, store, readOnly, scheduleCull]);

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
      else scene.fit(undefined, { maxZoom: 1 });
    } else if (shownLayout.current !== layout) {
      scene.fit(undefined, { maxZoom: 1 });
    }
    shownLayout.current = layout;
  }, [sized, positions, layout, scene, store]);

  useEffect(() => {
    if (rename && positions.has(rename.id)) scene.ensureVisible(rename.id);
  }, [rename, positions, scene]);

  // ---- actions ----

  const focus = useCallback(() => rootRef.current?.focus({ preventScroll: true }), []);

  const selectOnly = useCallback(
    (id: string | null | undefined, reveal = false) => {
      setSelection(id ? new Set([id]) : EMPTY);
      if (id && reveal) scene.ensureVisible(id);
    },
    [scene],
  );

  const startRename = useCallback(
    (id: string, first?: string) => {
      if (readOnly || !store.node(id)) return;
      const hiddenBy = store.path(id).slice(0, -1).filter((n) => n.collapsed);
      if (hiddenBy.length > 0) store.quietly(() => hiddenBy.forEach((n) => store.updateNode(n.id, { collapsed: false }, { quiet: true })));
      setSelection(new Set([id]));
      setRename({ id, first });
    },
    [readOnly, store],
  );

  const addChild = useCallback(
    (id: string) => {
      if (readOnly || !store.node(id)) return;
      const child = store.transact(() => {
        if (store.node(id)?.collapsed) store.updateNode(id, { collapsed: false });
        return store.addChild(id);
      });
      if (child) startRename(child);
    },
    [readOnly, store, startRename],
  );

  const addSibling = useCallback(
    (id: string) => {
      if (readOnly || !store.node(id)) return;
      startRename(store.addSibling(id));
    },
    [readOnly, store, startRename],
  );

  const actions = useMemo<CardActions>(
    () => ({
      register: (id, el) => {
        if (el) cards.current.set(id, el);
        else cards.current.delete(id);
      },
      commitRename: (id, text, then) => {
        setRename(null);
        const node = store.node(id);
        const title = cleanTitle(text);
        if (node && !readOnly && title !== node.title) {
          store.updateNode(id, { title }, { merge: true });
          onRenamed?.(id, title);
        }
        focus();
        if (then === 'child') addChild(id);
        else if (then === 'sibling') addSibling(id);
      },
      cancelRename: () => {
        setRename(null);
        focus();
      },
      expand: (id) => {
        if (!readOnly) store.updateNode(id, { collapsed: false });
      },
    }),
    [store, readOnly, onRenamed, focus, addChild, addSibling],
  );

  const registerCurve = useCallback((id: string, el: SVGGElement | null) => {
    if (el) curves.current.set(id, el);
    else curves.current.delete(id);
  }, []);

  const remove = useCallback(
    async (ids: Iterable<string>) => {
      if (readOnly) return;
      const plan = deletePlan(store, ids);
      if (plan.onlyCentral) toast('The central idea can’t be deleted');
      if (plan.ids.length === 0) return;
      let mode: DeleteMode | null = 'branch';
      if (plan.underneath > 0 && confirmDelete) {
        const title = plan.ids.length === 1 ? (store.node(plan.ids[0])?.title ?? '') : null;
        mode = await confirmDelete({ ids: plan.ids, title, underneath: plan.underneath });
      }
      if (!mode) return focus();
      const removed = store.deleteNodes(plan.ids, mode);
      setSelection(EMPTY);
      focus();
      if (removed.length === 0) return;
      toast(removed.length === 1 ? 'Idea deleted' : `${removed.length} ideas deleted`, {
        duration: 6000,
        action: { label: 'Undo', run: () => store.undo.undo() },
      });
    },
    [store, readOnly, confirmDelete, focus],
  );

  const connect = useCallback(
    (a: string, b: string) => {
      if (readOnly || a === b) return;
      const existing = store.edgeBetween(a, b);
      if (existing) {
        toast('Those ideas are already linked');
        setSelection(EMPTY);
        setSelectedEdge(existing.id);
        return;
      }
      store.addEdge(a, b, { strength: 2 });
    },
    [readOnly, store],
  );

  const sprout = useCallback(
    (from: string, world: Point) => {
      if (readOnly || !store.node(from)) return;
      const child = store.transact(() => {
        if (store.node(from)?.collapsed) store.updateNode(from, { collapsed: false });
        return store.addChild(from, live.current.layout === 'free' ? { x: world.x, y: world.y } : {});
      });
      if (child) startRename(child);
    },
    [readOnly, store, startRename],
  );

  const createAt = useCallback(
    (world: Point) => {
      if (readOnly) return;
      const central = store.centralId;
      const id =
        live.current.layout === 'free' || !central
          ? store.addNode({ x: world.x, y: world.y, size: 2 })
          : store.addChild(central);
      if (id) startRename(id);
    },
    [readOnly, store, startRename],
  );

  // Coming back from the notes page finds the map as it was left.
  const openNotes = (id: string) => {
    if (!onOpenNotes) return;
    if (!readOnly) store.setViewport(scene.viewport);
    onOpenNotes(id);
  };

  const run = (cmd: MapCommand): boolean => {
    const sel = [...selection];
    const one = sel.length === 1 ? sel[0] : null;
    switch (cmd.kind) {
      case 'undo':
        store.undo.undo();
        return true;
      case 'redo':
        store.undo.redo();
        return true;
      case 'duplicate': {
        if (readOnly) return true;
        const tops = sel.filter((id) => !sel.some((other) => other !== id && store.isAncestor(other, id)));
        const copies = store.transact(() => tops.map((id) => store.duplicate(id)).filter((id): id is string => !!id));
        setSelection(new Set(copies));
        return true;
      }
      case 'selectAll':
        setSelection(new Set(visible));
        return true;
      case 'openNotes':
        if (one) openNotes(one);
        return true;
      case 'toggleCollapse': {
        const node = one ? store.node(one) : undefined;
        if (node && !readOnly && store.childrenOf(node.id).length > 0) store.updateNode(node.id, { collapsed: !node.collapsed });
        return true;
      }
      case 'fitAll':
        scene.fit(undefined, { maxZoom: 1.2 });
        return true;
      case 'fitSelection':
        if (sel.length > 0) scene.fit(sel, { maxZoom: 1.4 });
        return true;
      case 'escape':
        setSelection(EMPTY);
        setSelectedEdge(null);
        return true;
      case 'delete':
        if (selectedEdge) {
          if (!readOnly) store.deleteEdges([selectedEdge]);
          setSelectedEdge(null);
        } else void remove(sel);
        return true;
      case 'addChild':
        if (one) addChild(one);
        return true;
      case 'addSibling':
        if (one) addSibling(one);
        return true;
      case 'selectCentral':
        selectOnly(store.centralId, true);
        return true;
      case 'rename':
        if (one) startRename(one, cmd.first);
        return true;
      case 'zoom':
        scene.zoomBy(cmd.factor);
        return true;
      case 'zoomReset':
        scene.zoomBy(1 / scene.viewport.zoom);
        return true;
      case 'nudge': {
        if (readOnly || layout !== 'free') return true;
        const moved = new Map<string, Point>();
        for (const id of sel) {
          const p = positions.get(id);
          if (p) moved.set(id, { x: p.x + cmd.dx, y: p.y + cmd.dy });
        }
        store.setPositions(moved);
        return true;
      }
      case 'move': {
        const next = one ? arrowTarget(store, positions, one, { x: cmd.dx, y: cmd.dy }) : sel.length === 0 ? store.centralId : undefined;
        if (next) selectOnly(next, true);
        return true;
      }
      default:
        // The search bar and the shortcut sheet are not part of this view yet.
        return false;
    }
  };

  useImperativeHandle(ref, () => ({
    addIdea: () => {
      const first = [...selection][0] ?? store.centralId;
      if (first) addChild(first);
      else {
        const c = scene.clearArea();
        createAt(scene.toWorld({ x: c.x + c.w / 2, y: c.y + c.h / 2 }));
      }
    },
    focus,
  }));

  // ---- pointer input ----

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
      gesture.current = { kind: 'pan', start: p, last: p, moved: false, click: e.button === 0 && !space.current };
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
      const target = under && under !== g.source ? under : null;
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
        if (under && under !== g.id) target = under;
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
    } else if (g.kind === 'marquee') {
      if (marqueeRef.current) marqueeRef.current.hidden = true;
      const a = scene.toWorld(g.start);
      const b = scene.toWorld(g.end);
      const [x0, x1] = [Math.min(a.x, b.x), Math.max(a.x, b.x)];
      const [y0, y1] = [Math.min(a.y, b.y), Math.max(a.y, b.y)];
      const inside = [...live.current.positions].filter(([, q]) => q.x >= x0 && q.x <= x1 && q.y >= y0 && q.y <= y1).map(([id]) => id);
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
    if (card) openNotes(card.dataset.idea!);
    else createAt(scene.toWorld(local(e)));
  };

  // Wheel and Space need listeners React does not give: a non-passive wheel and window blur.
  useEffect(() => {
    const root = rootRef.current!;
    const onWheel = (e: WheelEvent) => {
      e.preventDefault();
      const unit = e.deltaMode === 1 ? 16 : e.deltaMode === 2 ? 400 : 1;
      if (e.ctrlKey || e.metaKey) scene.zoomAt(local(e), Math.exp(-e.deltaY * unit * 0.0024));
      else scene.panBy(-e.deltaX * unit, -e.deltaY * unit);
    };
    const onBlur = () => {
      space.current = false;
    };
    root.addEventListener('wheel', onWheel, { passive: false });
    window.addEventListener('blur', onBlur);
    return () => {
      root.removeEventListener('wheel', onWheel);
      window.removeEventListener('blur', onBlur);
    };
  }, [scene]);

  useEffect(
    () => () => {
      if (renameTimer.current) clearTimeout(renameTimer.current);
    },
    [],
  );

  const onKeyDown = (e: React.KeyboardEvent<HTMLDivElement>) => {
    if (e.target !== e.currentTarget) return;
    if (e.key === ' ') {
      if (!e.repeat) space.current = true;
      e.preventDefault();
      return;
    }
    const cmd = keyCommand(e, { selected: selection.size, mac: isApplePlatform() });
    if (cmd && run(cmd)) {
      e.preventDefault();
      e.stopPropagation();
    }
  };

  const onKeyUp = (e: React.KeyboardEvent<HTMLDivElement>) => {
    if (e.key === ' ') space.current = false;
  };

  const central = snapshot.meta.centralNodeId;
  return (
    <div
      ref={rootRef}
      className="map-canvas"
      tabIndex={0}
      role="tree"
      aria-label={label}
      aria-multiselectable="true"
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={onPointerUp}
      onPointerCancel={onPointerCancel}
      onDoubleClick={onDoubleClick}
      onContextMenu={(e) => e.preventDefault()}
      onKeyDown={onKeyDown}
      onKeyUp={onKeyUp}
    >
      <div ref={worldRef} className="map-world">
        {outlines.length > 0 && (
          <svg className="map-edges map-groups" width="1" height="1" aria-hidden="true">
            {outlines.map((o) => (
              <g key={o.id} className="map-group" data-colour={o.colour}>
                <rect x={o.box.minX} y={o.box.minY} width={o.box.maxX - o.box.minX} height={o.box.maxY - o.box.minY} rx={18} />
                <text x={o.box.minX + 14} y={o.box.minY + 4 + 12}>
                  {o.label}
                </text>
              </g>
            ))}
          </svg>
        )}
        <EdgeLayer specs={specs} positions={positions} style={style} sizeOf={(id) => scene.sizeOf(id)} selectedEdge={selectedEdge} register={registerCurve}>
          <path ref={linkRef} className="map-link-drag" fill="none" style={{ display: 'none' }} />
        </EdgeLayer>
        {ordered.map((node) => {
          const p = positions.get(node.id);
          if (!p) return null;
          const parentId = snapshot.parentOf.get(node.id) ?? null;
          return (
            <Card
              key={node.id}
              node={node}
              x={p.x}
              y={p.y}
              central={node.id === central}
              selected={selection.has(node.id)}
              rename={rename?.id === node.id ? rename : null}
              hidden={node.collapsed ? store.descendants(node.id).length : 0}
              category={categoryShown(node, parentId ? snapshot.nodes.get(parentId) : undefined)}
              linkable={!readOnly}
              actions={actions}
            />
          );
        })}
      </div>
      <div ref={marqueeRef} className="map-marquee" hidden />
      {!readOnly && ordered.length <= 1 && (
        <p className="map-hint">Select the idea and press Tab to grow a branch · double-click empty space for a new idea · drag the gold dot to link</p>
      )}
    </div>
  );
}

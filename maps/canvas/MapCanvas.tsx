import { useCallback, useEffect, useImperativeHandle, useLayoutEffect, useMemo, useRef, useState, type Ref } from 'react';
import { isApplePlatform } from '../../core/prefs/keys';
import { toast } from '../../core/shared/toast';
import { estimateSize, visibleIds, type MapSize, type Point, type Positions } from '../layouts';
import type { DeleteMode, MapStore } from '../store';
import type { MapNode } from '../types';
import type { CanvasElements, IdeaState, RenameState } from './canvasContext';

export type { IdeaState } from './canvasContext';
import { Card, type CardActions } from './Card';
import { curveStyle, curveLines, reuseLines, type CurveLine } from './curves';
import { EdgeLayer } from './EdgeLayer';
import { groupOutlines } from './groups';
import { arrowTarget, cleanTitle, deletePlan } from './interaction';
import { keyCommand, type MapCommand } from './keys';
import { layoutKey } from './layoutKey';
import type { MapScene } from './mapScene';
import { useCardMotion } from './useCardMotion';
import { usePointerInput } from './usePointerInput';
import { useStore } from '../../core/react/useStore';
import { useViewport } from './useViewport';
import { useLayoutPositions } from './useLayoutPositions';
import { Minimap } from './Minimap';
import { ActivityOverlay, type ActivityHandle } from './ActivityOverlay';
import { systemMotion } from './motion';
import { useLighting } from './useLighting';
import { colourOf, type PaletteColour } from './palette';
import type { CanvasTheme } from './theme';
import './mapCanvas.css';

/** What the page around the canvas asks of it (toolbar buttons). */
export interface MapCanvasHandle {
  addIdea(): void;
  focus(): void;
  /** Expands the idea's collapsed ancestors quietly and centres the view on it. */
  reveal(id: string, options?: { zoom?: number }): void;
  /** Runs a command on the selection, as its key would. */
  run(command: 'addChild' | 'addSibling' | 'duplicate' | 'delete'): void;
}


/** Keys the canvas hands to its page: they open things the page draws. */
export type PageCommand = 'search' | 'shortcuts' | 'escape';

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
  /** The selection, when the page around the canvas holds it (its panels read it). */
  selection?: ReadonlySet<string>;
  onSelectionChange?: (selection: ReadonlySet<string>) => void;
  selectedEdge?: string | null;
  onSelectedEdgeChange?: (id: string | null) => void;
  /** Search and filter looks per idea; ideas not listed are plain. */
  states?: ReadonlyMap<string, IdeaState>;
  /** Keys the page handles; returning true stops the canvas's own handling. */
  onPageCommand?: (command: PageCommand) => boolean;
  /** Cards slowly breathe (the living animation, on small maps). */
  breathing?: boolean;
  /** The faint neural texture behind the map. */
  texture?: boolean;
  /** The living animation runs: impulses and sparks along the curves. */
  living?: boolean;
  /** The minimap in the lower right corner. */
  minimap?: boolean;
  /** The canvas theme in effect, for what is drawn on a canvas rather than styled. */
  theme?: CanvasTheme;
  /** Proposed ideas drawn as faint ghosts, with their places and curves; they take no input. */
  ghosts?: GhostCards;
}

/** Ghost ideas: records with ids starting "ghost:", where they stand, and their curves. */
export interface GhostCards {
  readonly nodes: readonly MapNode[];
  readonly positions: Positions;
  readonly lines: readonly CurveLine[];
}

/** A value held by the caller when it passes one, else by the component. */
function useHeld<T>(value: T | undefined, onChange: ((next: T) => void) | undefined, initial: T): [T, (next: T) => void] {
  const [own, setOwn] = useState<T>(initial);
  const held = value !== undefined && onChange !== undefined;
  const change = useRef(onChange);
  change.current = held ? onChange : undefined;
  // One setter for the life of the canvas, so handlers built on it stay put.
  const set = useCallback((next: T) => (change.current ? change.current(next) : setOwn(next)), []);
  return [held ? value : own, set];
}


const EMPTY: ReadonlySet<string> = new Set();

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
export function MapCanvas(props: MapCanvasProps) {
  const { ref, store, scene, readOnly, label, onOpenNotes, onRenamed, confirmDelete, states, onPageCommand, ghosts } = props;
  const { breathing = false, texture = false, minimap = false, theme = 'dark', living = false } = props;
  const snapshot = useStore(store, (s) => s.snapshot());
  const layout = snapshot.meta.layout;
  const [selection, setSelection] = useHeld<ReadonlySet<string>>(props.selection, props.onSelectionChange, EMPTY);
  const [rename, setRename] = useState<RenameState | null>(null);
  const [selectedEdge, setSelectedEdge] = useHeld<string | null>(props.selectedEdge, props.onSelectedEdgeChange, null);

  const rootRef = useRef<HTMLDivElement>(null);
  const worldRef = useRef<HTMLDivElement>(null);
  const marqueeRef = useRef<HTMLDivElement>(null);
  const linkRef = useRef<SVGPathElement>(null);
  const cards = useRef(new Map<string, HTMLElement>());
  const curves = useRef(new Map<string, SVGGElement>());
  const space = useRef(false);
  const activity = useRef<ActivityHandle>(null);

  // ---- what is drawn ----

  const visible = useMemo(() => visibleIds(snapshot), [snapshot]);
  const ordered = useMemo(() => store.ordered({ visibleOnly: true }), [store, snapshot]); // eslint-disable-line react-hooks/exhaustive-deps
  // Sizes of drawn cards; estimates stand in until a card has been measured.
  const measured = useRef(new Map<string, MapSize>());
  const [remeasure, setRemeasure] = useState(0);
  const key = useMemo(() => layoutKey(snapshot, visible, remeasure), [snapshot, visible, remeasure]);
  const placement = useLayoutPositions({ snapshot, visible, layout, layoutKey: key, sizes: () => measured.current });
  const laidOut = placement.positions;
  // Drawing follows the layout the shown positions belong to, so a pending switch changes nothing yet.
  const placedLayout = placement.layout;
  // Ghost ideas stand where their proposal puts them, over the layout.
  const positions = useMemo(() => (ghosts && ghosts.positions.size > 0 ? new Map([...laidOut, ...ghosts.positions]) : laidOut), [laidOut, ghosts]);

  const lineCache = useRef(new Map<string, CurveLine>());
  const lines = useMemo(() => {
    const next = reuseLines(lineCache.current, [...curveLines(snapshot, visible), ...(ghosts?.lines ?? [])]);
    lineCache.current = new Map(next.map((s) => [s.id, s]));
    return next;
  }, [snapshot, visible, ghosts]);
  const linesOf = useMemo(() => {
    const by = new Map<string, CurveLine[]>();
    for (const s of lines) {
      for (const end of [s.a, s.b]) {
        const list = by.get(end);
        if (list) list.push(s);
        else by.set(end, [s]);
      }
    }
    return by;
  }, [lines]);
  const style = curveStyle(placedLayout);
  const colours = useMemo(() => new Map<string, PaletteColour>(ordered.map((n) => [n.id, n.id === snapshot.meta.centralNodeId ? 'gold' : colourOf(n)])), [ordered, snapshot.meta.centralNodeId]);
  const outlines = useMemo(() => groupOutlines(snapshot, ordered, positions, (id) => scene.sizeOf(id)), [snapshot, ordered, positions, scene]);

  // At far zoom only these stay real cards; the activity layer draws marks for the rest.
  const keptAtFar = useCallback(
    (id: string) => {
      const node = snapshot.nodes.get(id);
      return !node || node.size >= 3 || selection.has(id) || rename?.id === id || states?.get(id) === 'current';
    },
    [snapshot, selection, rename, states],
  );
  const dimmed = useMemo(() => new Set(states ? [...states].filter(([, s]) => s === 'dim').map(([id]) => id) : []), [states]);

  // The latest values, for handlers that live longer than one render.
  const live = useRef({ snapshot, positions, selection, linesOf, style, layout, ordered });
  live.current = { snapshot, positions, selection, linesOf, style, layout, ordered };

  useLayoutEffect(() => {
    scene.place(positions);
    for (const node of ordered) {
      const el = cards.current.get(node.id);
      // offsetWidth is the laid-out size, untouched by the world's zoom transform.
      if (el && el.offsetWidth > 0 && el.offsetHeight > 0) measured.current.set(node.id, { w: el.offsetWidth, h: el.offsetHeight });
      const estimate = estimateSize(node);
      scene.sizes.set(node.id, measured.current.get(node.id) ?? { w: node.width ?? estimate.w, h: estimate.h });
    }
    for (const node of ghosts?.nodes ?? []) {
      const el = cards.current.get(node.id);
      scene.sizes.set(node.id, el && el.offsetWidth > 0 ? { w: el.offsetWidth, h: el.offsetHeight } : estimateSize(node));
    }
  }, [scene, positions, ordered, snapshot, ghosts]);

  // One frame after the layout or the number of visible ideas changes, lay out again with measured sizes.
  useEffect(() => {
    if (typeof requestAnimationFrame !== 'function') return;
    const frame = requestAnimationFrame(() => setRemeasure((n) => n + 1));
    return () => cancelAnimationFrame(frame);
  }, [layout, visible.size]);

  // A card that changes size (a longer title, a font that loaded) is measured again for curves, fit and export.
  useEffect(() => {
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver((entries) => {
      for (const entry of entries) {
        const el = entry.target as HTMLElement;
        const id = el.dataset.idea;
        if (!id || el.offsetWidth === 0) continue;
        const size = { w: el.offsetWidth, h: el.offsetHeight };
        measured.current.set(id, size);
        if (scene.pos.has(id)) scene.sizes.set(id, size);
      }
    });
    for (const el of cards.current.values()) observer.observe(el);
    return () => observer.disconnect();
  }, [ordered, scene]);

  // Selection of ideas that went away (deleted, collapsed) is dropped.
  useEffect(() => {
    if (selection.size > 0) setSelectedEdge(null);
  }, [selection, setSelectedEdge]);
  useEffect(() => {
    if (selectedEdge && !lineCache.current.has(selectedEdge)) setSelectedEdge(null);
  }, [lines, selectedEdge, setSelectedEdge]);
  useEffect(() => {
    if ([...selection].some((id) => !visible.has(id))) setSelection(new Set([...selection].filter((id) => visible.has(id))));
  }, [visible, selection, setSelection]);

  const elements = useMemo<CanvasElements>(() => ({ root: rootRef, world: worldRef, cards, curves, lineCache }), []);
  const { drawMoved, finishTween } = useCardMotion({ scene, live, elements, positions, layout: placedLayout, pending: placement.pending });

  useViewport({ scene, store, readOnly, elements, positions, layout: placedLayout, rename });
  const lighting = useLighting(elements, linesOf, selection);

  // ---- actions ----

  const focus = useCallback(() => rootRef.current?.focus({ preventScroll: true }), []);

  const selectOnly = useCallback(
    (id: string | null | undefined, reveal = false) => {
      setSelection(id ? new Set([id]) : EMPTY);
      if (id && reveal) scene.ensureVisible(id, 24, { animate: true });
    },
    [scene, setSelection],
  );

  const startRename = useCallback(
    (id: string, first?: string) => {
      if (readOnly || !store.node(id)) return;
      const hiddenBy = store.path(id).slice(0, -1).filter((n) => n.collapsed);
      if (hiddenBy.length > 0) store.quietly(() => hiddenBy.forEach((n) => store.updateNode(n.id, { collapsed: false }, { quiet: true })));
      setSelection(new Set([id]));
      setRename({ id, first });
    },
    [readOnly, store, setSelection],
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
    [store, readOnly, confirmDelete, focus, setSelection],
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
      const id = store.addEdge(a, b, { strength: 2 });
      if (id && !systemMotion.reduced) activity.current?.formLink(id, a);
    },
    [readOnly, store, setSelectedEdge, setSelection],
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
        scene.fit(undefined, { maxZoom: 1.2, animate: true });
        return true;
      case 'fitSelection':
        if (sel.length > 0) scene.fit(sel, { maxZoom: 1.4, animate: true });
        return true;
      case 'search':
      case 'shortcuts':
        return onPageCommand?.(cmd.kind) ?? false;
      case 'escape':
        if (onPageCommand?.('escape')) return true;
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
        scene.zoomBy(cmd.factor, { animate: true });
        return true;
      case 'zoomReset':
        scene.zoomBy(1 / scene.target.zoom, { animate: true });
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
        const next = one ? arrowTarget(store, laidOut, one, { x: cmd.dx, y: cmd.dy }) : sel.length === 0 ? store.centralId : undefined;
        if (next) selectOnly(next, true);
        return true;
      }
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
    run: (kind) => {
      run({ kind });
    },
    reveal: (id, options = {}) => {
      if (!store.node(id)) return;
      const hiddenBy = store.path(id).slice(0, -1).filter((n) => n.collapsed);
      // A read-only map is never written, not even to open a branch.
      if (!readOnly && hiddenBy.length > 0) store.quietly(() => hiddenBy.forEach((n) => store.updateNode(n.id, { collapsed: false }, { quiet: true })));
      // The card is placed on the render the expansion causes.
      requestAnimationFrame(() => scene.focusOn(id, options.zoom, { animate: true }));
    },
  }));

  const { onPointerDown, onPointerMove, onPointerUp, onPointerCancel, onDoubleClick } = usePointerInput({
    scene,
    store,
    readOnly,
    selection,
    setSelection,
    setSelectedEdge,
    live,
    elements,
    space,
    linkRef,
    marqueeRef,
    focus,
    drawMoved,
    finishTween,
    connect,
    sprout,
    createAt,
    startRename,
    openNotes,
  });

  const onKeyDown = (e: React.KeyboardEvent<HTMLDivElement>) => {
    if (e.target !== e.currentTarget) return;
    // Space (pan mode) is heard by the window, so it also works with focus on the page.
    if (e.key === ' ') {
      e.preventDefault();
      return;
    }
    const cmd = keyCommand(e, { selected: selection.size, mac: isApplePlatform() });
    if (cmd && run(cmd)) {
      e.preventDefault();
      e.stopPropagation();
    }
  };

  const central = snapshot.meta.centralNodeId;
  return (
    <div
      ref={rootRef}
      className="map-canvas"
      data-breathing={breathing ? '' : undefined}
      tabIndex={0}
      role="tree"
      aria-label={label}
      aria-multiselectable="true"
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={onPointerUp}
      onPointerCancel={onPointerCancel}
      onPointerOver={lighting.onPointerOver}
      onPointerLeave={lighting.onPointerLeave}
      onDoubleClick={onDoubleClick}
      onContextMenu={(e) => e.preventDefault()}
      onKeyDown={onKeyDown}
    >
      {texture && <div className="map-texture" aria-hidden="true" />}
      <ActivityOverlay
        ref={activity}
        scene={scene}
        live={living}
        lines={lines}
        linesOf={linesOf}
        style={style}
        selection={selection}
        keptAtFar={keptAtFar}
        dimmed={dimmed}
        colours={colours}
        theme={theme}
      />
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
        <EdgeLayer lines={lines} positions={positions} style={style} sizeOf={(id) => scene.sizeOf(id)} selectedEdge={selectedEdge} register={registerCurve} dimmed={states && ((l) => states.get(l.a) === 'dim' || states.get(l.b) === 'dim')}>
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
              state={states?.get(node.id) ?? ''}
              rename={rename?.id === node.id ? rename : null}
              hidden={node.collapsed ? store.descendants(node.id).length : 0}
              category={categoryShown(node, parentId ? snapshot.nodes.get(parentId) : undefined)}
              linkable={!readOnly}
              actions={actions}
            />
          );
        })}
        {ghosts?.nodes.map((node) => {
          const p = positions.get(node.id);
          if (!p) return null;
          return <Card key={node.id} node={node} x={p.x} y={p.y} central={false} selected={false} rename={null} hidden={0} category={null} linkable={false} ghost actions={actions} />;
        })}
      </div>
      <div ref={marqueeRef} className="map-marquee" hidden />
      {minimap && <Minimap scene={scene} lines={lines} colours={colours} theme={theme} />}
      {!readOnly && ordered.length <= 1 && (
        <p className="map-hint">Select the idea and press Tab to grow a branch · F2 or a click on its title renames it · double-click empty space for a new idea · drag the gold dot to link</p>
      )}
    </div>
  );
}

import { useCallback, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { itemLayout, setItemHeights, usualHeight, visibleRange, wholeRange, WINDOW_FROM, type Range, type WindowSizes } from './windowing';

/** Height assumed for a scroller not laid out yet (and in layout-less test DOMs). */
const FALLBACK_VIEWPORT = 800;
const OVERSCAN = 600;

export interface WindowedList {
  /** The range of items to draw. */
  readonly range: Range;
  /** Goes on the scrolling element. */
  readonly scrollRef: (el: HTMLElement | null) => void;
  /** Goes on the element holding the drawn items as its only children, in order. */
  readonly listRef: (el: HTMLElement | null) => void;
  readonly onScroll: (e: React.UIEvent<HTMLElement>) => void;
  /** Padding standing for the items not drawn. */
  readonly listStyle: React.CSSProperties | undefined;
  /** Whether the list is long enough to be drawn in part. */
  readonly windowed: boolean;
  /** Scrolls item `index` into view when it is not, so it gets drawn. */
  readonly reveal: (index: number) => void;
}

/**
 * Draws only the items of a scrolling list near its viewport. Heights are
 * measured as items are drawn (estimated before), and the first item in view
 * keeps its place on screen while items above it arrive, leave or change height.
 * A list that is not `enabled` is drawn whole.
 */
export function useWindowedList(ids: readonly string[], sizes: WindowSizes, enabled = true): WindowedList {
  const windowed = enabled && ids.length > WINDOW_FROM;
  const heights = useRef(new Map<string, number>());
  // Bumped when a measurement moved the tops (they are moved in place, not rebuilt).
  const [measured, setMeasured] = useState(0);
  const [scroll, setScroll] = useState({ top: 0, viewport: 0 });
  const scroller = useRef<HTMLElement | null>(null);
  const list = useRef<HTMLElement | null>(null);
  const anchor = useRef<{ id: string; index: number; top: number } | null>(null);
  const frame = useRef(0);
  const observer = useRef<ResizeObserver | null>(null);

  // The usual height of the first items drawn stands for the items not measured yet (learned once).
  const [learned, setLearned] = useState<number | null>(null);
  // Heights are read from the map once per list of ids; a measurement then moves only the tops below it.
  const { gap } = sizes;
  const estimate = learned ?? sizes.estimate;
  const layout = useMemo(() => (windowed ? itemLayout(ids, heights.current, { estimate, gap }) : null), [windowed, ids, estimate, gap]);
  const tops = layout?.tops ?? null;
  const topsNow = useRef(tops);
  topsNow.current = tops;
  const range = tops ? visibleRange(tops, scroll.top, scroll.viewport || FALLBACK_VIEWPORT, OVERSCAN) : wholeRange(ids.length);

  useLayoutEffect(() => {
    if (!layout) return;
    const { tops } = layout;
    const el = scroller.current;
    // Keep the first item in view where it was when the items above it changed.
    const held = anchor.current;
    // At the very top new items show instead, as they do in a list drawn whole.
    if (el && held && el.scrollTop > 0) {
      const at = ids[held.index] === held.id ? held.index : layout.indexOf(held.id, held.index);
      if (at >= 0 && tops[at] !== held.top) el.scrollTop += tops[at] - held.top;
    }
    // Measure what was drawn (one layout pass for all of it); a changed height redraws with the new tops.
    const children = list.current?.children ?? [];
    const drawn: number[] = [];
    for (let k = 0; k < children.length && range.start + k < ids.length; k++) {
      const h = (children[k] as HTMLElement).offsetHeight;
      drawn.push(h);
      if (h > 0) heights.current.set(ids[range.start + k], h);
    }
    const changed = setItemHeights(layout, range.start, drawn);
    const top = el?.scrollTop ?? 0;
    const first = Math.min(ids.length - 1, range.start + Math.max(0, children.length - 1));
    let i = range.start;
    while (i < first && tops[i + 1] <= top) i++;
    anchor.current = ids[i] === undefined ? null : { id: ids[i], index: i, top: tops[i] };
    if (learned === null) {
      const usual = usualHeight(drawn);
      if (usual !== null) setLearned(usual);
    }
    if (changed) setMeasured((m) => m + 1);
    // Runs again when the items, the range or the scroll position change; heights settle after one pass.
  }, [layout, ids, range.start, range.end, scroll.top, measured, learned]);

  const read = useCallback(() => {
    frame.current = 0;
    const el = scroller.current;
    if (!el) return;
    setScroll((s) => (s.top === el.scrollTop && s.viewport === el.clientHeight ? s : { top: el.scrollTop, viewport: el.clientHeight }));
  }, []);

  const scrollRef = useCallback(
    (el: HTMLElement | null) => {
      scroller.current = el;
      observer.current?.disconnect();
      observer.current = null;
      if (frame.current && !el) {
        cancelAnimationFrame(frame.current);
        frame.current = 0;
      }
      if (!el) return;
      read();
      // The viewport follows the window: a taller scroller shows more items.
      if (typeof ResizeObserver !== 'undefined') {
        observer.current = new ResizeObserver(() => read());
        observer.current.observe(el);
      }
    },
    [read],
  );
  const listRef = useCallback((el: HTMLElement | null) => {
    list.current = el;
  }, []);
  const onScroll = useCallback(() => {
    if (!frame.current) frame.current = requestAnimationFrame(read);
  }, [read]);

  const reveal = useCallback(
    (index: number) => {
      const el = scroller.current;
      const t = topsNow.current;
      if (!el || !t || index < 0 || index >= t.length - 1) return;
      const view = el.clientHeight || FALLBACK_VIEWPORT;
      if (t[index] >= el.scrollTop && t[index + 1] <= el.scrollTop + view) return;
      el.scrollTop = Math.max(0, t[index] - view / 3);
      read();
    },
    [read],
  );

  const listStyle = windowed ? { paddingTop: range.before, paddingBottom: range.after } : undefined;
  return { range, scrollRef, listRef, onScroll, listStyle, windowed, reveal };
}

import { useEffect, useLayoutEffect, useRef, useState, type RefObject } from 'react';
import { visibleSlice, type WindowSlice } from '../common/virtualWindow';

/**
 * The rows of a list that sit inside a scrolling container it shares with other
 * content (the sidebar scrolls favourites, tree and tools together).
 */
export function useWindowedRows(
  scroller: RefObject<HTMLElement | null>,
  list: RefObject<HTMLElement | null>,
  count: number,
  rowHeight: number,
  overscan = 10,
): WindowSlice {
  const [view, setView] = useState({ top: 0, height: 800 });
  const measureRef = useRef<() => void>(() => {});

  // Content above the list (favourites) can change without a scroll; measure after every render.
  useLayoutEffect(() => measureRef.current());

  useEffect(() => {
    const box = scroller.current;
    if (!box) return;
    let frame = 0;
    const measure = () => {
      frame = 0;
      // The scroller is the list's offset parent, so offsetTop is the list's place in the scrolled content.
      const listTop = list.current ? list.current.offsetTop : 0;
      const next = { top: box.scrollTop - listTop, height: box.clientHeight || 800 };
      setView((v) => (v.top === next.top && v.height === next.height ? v : next));
    };
    measureRef.current = measure;
    const schedule = () => {
      if (!frame) frame = requestAnimationFrame(measure);
    };
    measure();
    box.addEventListener('scroll', schedule, { passive: true });
    const ro = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(schedule);
    ro?.observe(box);
    return () => {
      measureRef.current = () => {};
      box.removeEventListener('scroll', schedule);
      ro?.disconnect();
      if (frame) cancelAnimationFrame(frame);
    };
  }, [scroller, list]);

  // The visible part of the list: from where it enters the viewport to where it leaves.
  const top = Math.max(0, view.top);
  const height = view.top < 0 ? Math.max(0, view.height + view.top) : view.height;
  return visibleSlice(count, rowHeight, top, height, overscan);
}

import { useLayoutEffect, useRef, useState, type ReactNode, type Ref } from 'react';
import { visibleSlice } from './virtualWindow';

interface VirtualListProps<T> {
  items: readonly T[];
  rowHeight: number;
  renderRow: (item: T, index: number) => ReactNode;
  className?: string;
  /** Height to assume before the list is measured (and in tests without layout). */
  fallbackHeight?: number;
  overscan?: number;
  role?: string;
  label?: string;
  listRef?: Ref<HTMLDivElement>;
  /** Scroll so that this index is visible. */
  scrollToIndex?: number | null;
}

/** A fixed-row-height list that draws only the rows in view, for lists of thousands. */
export function VirtualList<T>({
  items,
  rowHeight,
  renderRow,
  className,
  fallbackHeight = 600,
  overscan = 8,
  role,
  label,
  listRef,
  scrollToIndex,
}: VirtualListProps<T>) {
  const box = useRef<HTMLDivElement | null>(null);
  const [scrollTop, setScrollTop] = useState(0);
  const [height, setHeight] = useState(fallbackHeight);

  useLayoutEffect(() => {
    const el = box.current;
    if (!el) return;
    const measure = () => setHeight(el.clientHeight || fallbackHeight);
    measure();
    if (typeof ResizeObserver === 'undefined') return;
    const ro = new ResizeObserver(measure);
    ro.observe(el);
    return () => ro.disconnect();
  }, [fallbackHeight]);

  useLayoutEffect(() => {
    const el = box.current;
    if (!el || scrollToIndex == null || scrollToIndex < 0) return;
    const top = scrollToIndex * rowHeight;
    if (top < el.scrollTop) el.scrollTop = top;
    else if (top + rowHeight > el.scrollTop + el.clientHeight) el.scrollTop = top + rowHeight - el.clientHeight;
  }, [scrollToIndex, rowHeight]);

  const slice = visibleSlice(items.length, rowHeight, scrollTop, height, overscan);
  const rows: ReactNode[] = [];
  for (let i = slice.start; i < slice.end; i++) rows.push(renderRow(items[i], i));

  return (
    <div
      ref={(el) => {
        box.current = el;
        if (typeof listRef === 'function') listRef(el);
        else if (listRef) (listRef as { current: HTMLDivElement | null }).current = el;
      }}
      className={`virtual-list ${className ?? ''}`}
      role={role}
      aria-label={label}
      onScroll={(e) => setScrollTop(e.currentTarget.scrollTop)}
    >
      <div style={{ height: slice.total, position: 'relative' }}>
        <div style={{ transform: `translateY(${slice.offset}px)` }}>{rows}</div>
      </div>
    </div>
  );
}

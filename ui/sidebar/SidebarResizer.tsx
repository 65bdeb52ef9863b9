import { useRef } from 'react';
import { prefs, SIDEBAR_DEFAULT, SIDEBAR_MAX, SIDEBAR_MIN } from '../../core/prefs/prefs';

/** The starting width plus the pointer's travel, kept between the limits. */
export function resizedWidth(start: number, travel: number): number {
  return Math.min(SIDEBAR_MAX, Math.max(SIDEBAR_MIN, Math.round(start + travel)));
}

/** The sidebar's right edge: drag to resize, double-click to reset, arrow keys for fine steps. */
export function SidebarResizer({ width }: { width: number }) {
  const drag = useRef<{ x: number; width: number; now: number } | null>(null);
  // While dragging, only the frame's CSS variable moves; the preference is written once on release.
  const show = (el: HTMLElement, w: number) => el.closest<HTMLElement>('.app-shell')?.style.setProperty('--sidebar-width', `${w}px`);
  const finish = () => {
    const d = drag.current;
    drag.current = null;
    document.body.classList.remove('resizing');
    if (d && d.now !== prefs.get().sidebarWidth) prefs.set({ sidebarWidth: d.now });
  };
  return (
    <div
      className="sidebar-resizer"
      role="separator"
      aria-orientation="vertical"
      aria-label="Resize sidebar"
      aria-valuemin={SIDEBAR_MIN}
      aria-valuemax={SIDEBAR_MAX}
      aria-valuenow={width}
      tabIndex={0}
      onPointerDown={(e) => {
        if (e.button !== 0) return;
        e.preventDefault();
        e.currentTarget.setPointerCapture(e.pointerId);
        drag.current = { x: e.clientX, width, now: width };
        document.body.classList.add('resizing');
      }}
      onPointerMove={(e) => {
        if (!drag.current) return;
        drag.current.now = resizedWidth(drag.current.width, e.clientX - drag.current.x);
        show(e.currentTarget, drag.current.now);
      }}
      onPointerUp={finish}
      onLostPointerCapture={finish}
      onDoubleClick={() => prefs.set({ sidebarWidth: SIDEBAR_DEFAULT })}
      onKeyDown={(e) => {
        if (e.key !== 'ArrowLeft' && e.key !== 'ArrowRight') return;
        e.preventDefault();
        prefs.set({ sidebarWidth: resizedWidth(width, e.key === 'ArrowLeft' ? -16 : 16) });
      }}
    />
  );
}

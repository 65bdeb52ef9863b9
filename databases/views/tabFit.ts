/** A tab and its drawn width. */
export interface TabWidth {
  readonly id: string;
  readonly width: number;
}

/**
 * The tabs drawn in `room` pixels, in order, or null when all fit. When some do not, room
 * is kept for the "more" button, and the active tab is always among those drawn (taking
 * the place of the last that fits).
 */
export function tabsThatFit(tabs: readonly TabWidth[], activeId: string, room: number, moreWidth: number, gap: number): string[] | null {
  const total = tabs.reduce((sum, t) => sum + t.width + gap, 0);
  if (total <= room) return null;
  const shown: TabWidth[] = [];
  let used = moreWidth;
  for (const t of tabs) {
    if (used + t.width + gap > room) break;
    shown.push(t);
    used += t.width + gap;
  }
  const active = tabs.find((t) => t.id === activeId);
  if (active && !shown.includes(active)) {
    while (shown.length > 0 && used + active.width + gap > room) used -= shown.pop()!.width + gap;
    shown.push(active);
  }
  return shown.map((t) => t.id);
}

/** Where a floating panel goes relative to its anchor. */
export type PanelAlign = 'start' | 'end' | 'center';
/** Which side of the anchor a panel tries first. */
export type PanelSide = 'below' | 'above';

export interface Rect {
  readonly left: number;
  readonly top: number;
  readonly right: number;
  readonly bottom: number;
}

export interface Placement {
  readonly left: number;
  readonly top: number;
  /** Set when the panel is taller than the window allows; it then scrolls inside. */
  readonly maxHeight: number | null;
  /** Set when the panel is wider than the window allows; it then shrinks. */
  readonly maxWidth: number | null;
}

/** Distance kept from the window's edges. */
export const EDGE = 8;

/**
 * Places a panel of `size` beside `anchor` inside a window of `view`: on the preferred side
 * when it fits there, else on the other side when that fits, else on the roomier side, then
 * shifted (never past an edge) and, as a last resort, capped so it scrolls inside.
 */
export function placePanel(
  anchor: Rect,
  size: { width: number; height: number },
  view: { width: number; height: number },
  align: PanelAlign = 'start',
  gap = 4,
  prefer: PanelSide = 'below',
): Placement {
  const roomW = Math.max(0, view.width - 2 * EDGE);
  const roomH = Math.max(0, view.height - 2 * EDGE);
  const w = Math.min(size.width, roomW);
  const h = Math.min(size.height, roomH);

  const below = anchor.bottom + gap;
  const above = anchor.top - gap - h;
  const fitsBelow = below + h <= view.height - EDGE;
  const fitsAbove = above >= EDGE;
  let top: number;
  if (prefer === 'above' ? fitsAbove : fitsBelow) top = prefer === 'above' ? above : below;
  else if (prefer === 'above' ? fitsBelow : fitsAbove) top = prefer === 'above' ? below : above;
  else {
    // Neither side holds it whole: take the roomier one and slide it back inside.
    const spaceBelow = view.height - EDGE - below;
    const spaceAbove = anchor.top - gap - EDGE;
    top = spaceBelow >= spaceAbove ? below : above;
  }
  top = Math.min(Math.max(EDGE, top), view.height - EDGE - h);

  const mid = (anchor.left + anchor.right) / 2;
  let left = align === 'end' ? anchor.right - w : align === 'center' ? mid - w / 2 : anchor.left;
  left = Math.min(Math.max(EDGE, left), view.width - EDGE - w);

  return {
    left,
    top: Math.max(EDGE, top),
    maxHeight: size.height > roomH ? roomH : null,
    maxWidth: size.width > roomW ? roomW : null,
  };
}

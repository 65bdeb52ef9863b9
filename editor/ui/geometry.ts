import type { EditorView } from 'prosemirror-view';

export interface Point {
  left: number;
  top: number;
  /** The popup sits above `top` instead of below it. */
  above?: boolean;
}

/**
 * Where a popup goes below a document position, relative to the positioned
 * container; above it when the window has no room below for `height`.
 */
export function below(view: EditorView, pos: number, container: HTMLElement | null, height = 0): Point | null {
  if (!container) return null;
  try {
    const coords = view.coordsAtPos(Math.min(pos, view.state.doc.content.size));
    const box = container.getBoundingClientRect();
    const room = typeof window === 'undefined' ? Infinity : window.innerHeight - coords.bottom;
    if (height > 0 && room < height + 8 && coords.top > height + 8) {
      return { left: coords.left - box.left, top: coords.top - box.top - 4, above: true };
    }
    return { left: coords.left - box.left, top: coords.bottom - box.top + 4 };
  } catch {
    return null;
  }
}

/** Where a toolbar goes above a selection, relative to the positioned container. */
export function above(view: EditorView, from: number, container: HTMLElement | null): Point | null {
  if (!container) return null;
  try {
    const coords = view.coordsAtPos(from);
    const box = container.getBoundingClientRect();
    return { left: Math.max(0, coords.left - box.left), top: coords.top - box.top - 8 };
  } catch {
    return null;
  }
}

/**
 * Where a block's menu goes: starting at the block handle, left of the block,
 * just below the block's first line, so it stays inside the page column.
 */
export function besideBlock(view: EditorView, pos: number, container: HTMLElement | null): Point | null {
  if (!container) return null;
  const dom = view.nodeDOM(pos);
  if (!(dom instanceof HTMLElement)) return below(view, pos, container);
  const rect = dom.getBoundingClientRect();
  const box = container.getBoundingClientRect();
  return { left: rect.left - box.left - 50, top: rect.top - box.top + 28 };
}

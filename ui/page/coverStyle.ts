/** What a stored cover value shows. */
export type CoverLook =
  | { readonly kind: 'gradient'; readonly n: number }
  | { readonly kind: 'color'; readonly name: string }
  | { readonly kind: 'image'; readonly src: string };

/** The flat cover colours, in the picker's order. */
export const COVER_COLORS = ['red', 'orange', 'yellow', 'green', 'blue', 'purple', 'pink', 'gray'] as const;
/** Gradients are numbered 1 to 8. */
export const GRADIENT_COUNT = 8;

/**
 * Reads a cover value: "gradient:N" with N from 1 to 8, "color:" with a known colour,
 * anything else an image reference (resolved by the attachment store).
 */
export function coverLook(cover: string | null | undefined): CoverLook | null {
  if (!cover) return null;
  const gradient = /^gradient:(\d+)$/.exec(cover);
  if (gradient) {
    const n = Number(gradient[1]);
    return n >= 1 && n <= GRADIENT_COUNT ? { kind: 'gradient', n } : { kind: 'gradient', n: 1 };
  }
  if (cover.startsWith('color:')) {
    const name = cover.slice(6);
    return { kind: 'color', name: (COVER_COLORS as readonly string[]).includes(name) ? name : 'gray' };
  }
  if (cover.startsWith('gradient:')) return { kind: 'gradient', n: 1 };
  return { kind: 'image', src: cover };
}

/** The CSS background of a gradient or colour cover; stored values never reach CSS unchecked. */
export function coverBackground(look: CoverLook): string | null {
  if (look.kind === 'gradient') return `var(--cover-gradient-${look.n})`;
  if (look.kind === 'color') return `var(--cover-${look.name})`;
  return null;
}

/** A random gradient for "Add cover": "gradient:" and a whole number from 1 to 8. */
export function randomGradient(random: () => number = Math.random): string {
  return `gradient:${1 + Math.min(GRADIENT_COUNT - 1, Math.floor(random() * GRADIENT_COUNT))}`;
}

/** The new position after dragging by `dy` pixels over a cover `height` pixels tall (280 when unknown). */
export function repositioned(start: number, dy: number, height: number): number {
  const h = height > 0 ? height : 280;
  return Math.min(100, Math.max(0, start - (dy / h) * 100));
}

/** Whether an address typed as a cover link is a web address: "https:" or "http:", no spaces. */
export function validImageLink(text: string): string | null {
  const value = text.trim();
  if (value === '' || /\s/.test(value)) return null;
  try {
    const url = new URL(value);
    return url.protocol === 'https:' || url.protocol === 'http:' ? value : null;
  } catch {
    return null;
  }
}

/** Image references the views may load: stored files, object and data addresses, and web images. */
export function safeImageSource(src: string): boolean {
  return /^(blob:|https?:|data:image\/)/i.test(src);
}

/** A stored position as CSS may use it: a number from 0 to 100, 50 for anything else. */
export function clampPosition(value: number): number {
  return Number.isFinite(value) ? Math.min(100, Math.max(0, value)) : 50;
}

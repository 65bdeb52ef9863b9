import type { MapNode } from '../types';

// Idea colours: a chosen palette colour, else one derived from the category, so
// every idea of one category shares a colour without anyone choosing it.

export const PALETTE = ['gold', 'amber', 'burgundy', 'rose', 'sage', 'teal', 'slate', 'violet'] as const;
export type PaletteColour = (typeof PALETTE)[number] | 'default';

export const PALETTE_LABELS: Readonly<Record<(typeof PALETTE)[number], string>> = {
  gold: 'Gold',
  amber: 'Amber',
  burgundy: 'Burgundy',
  rose: 'Rose',
  sage: 'Sage',
  teal: 'Teal',
  slate: 'Slate',
  violet: 'Violet',
};

/** The absolute value of the 32-bit string hash h = h × 31 + code, from 0. */
export function categoryHash(text: string): number {
  let h = 0;
  for (let i = 0; i < text.length; i++) h = (Math.imul(h, 31) + text.charCodeAt(i)) | 0;
  return Math.abs(h);
}

export function colourOf(node: Pick<MapNode, 'colour' | 'category'>): PaletteColour {
  if (node.colour && (PALETTE as readonly string[]).includes(node.colour)) return node.colour as PaletteColour;
  if (node.category) return PALETTE[categoryHash(node.category.toLowerCase()) % PALETTE.length];
  return 'default';
}

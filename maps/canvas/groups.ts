import type { MapSize, Positions } from '../layouts';
import type { MapNode, MapSnapshot } from '../types';
import type { Box } from './mapScene';
import { PALETTE, type PaletteColour } from './palette';

// Group outlines: a soft rounded box around a group's visible members.

export interface GroupOutline {
  readonly id: string;
  readonly label: string;
  readonly colour: PaletteColour;
  readonly box: Box;
}

const PAD = 22;
const TOP_EXTRA = 14;

/** One outline per group with at least one visible, placed member. */
export function groupOutlines(snapshot: MapSnapshot, drawn: readonly MapNode[], positions: Positions, sizeOf: (id: string) => MapSize): GroupOutline[] {
  const boxes = new Map<string, Box>();
  for (const node of drawn) {
    if (!node.groupId || !snapshot.groups.has(node.groupId)) continue;
    const p = positions.get(node.id);
    if (!p) continue;
    const { w, h } = sizeOf(node.id);
    const b = boxes.get(node.groupId);
    const next = { minX: p.x - w / 2, minY: p.y - h / 2, maxX: p.x + w / 2, maxY: p.y + h / 2 };
    boxes.set(
      node.groupId,
      b ? { minX: Math.min(b.minX, next.minX), minY: Math.min(b.minY, next.minY), maxX: Math.max(b.maxX, next.maxX), maxY: Math.max(b.maxY, next.maxY) } : next,
    );
  }
  return [...boxes].map(([id, b]) => {
    const group = snapshot.groups.get(id)!;
    const colour = group.colour && (PALETTE as readonly string[]).includes(group.colour) ? (group.colour as PaletteColour) : 'default';
    return {
      id,
      label: group.label || 'Group',
      colour,
      box: { minX: b.minX - PAD, minY: b.minY - PAD - TOP_EXTRA, maxX: b.maxX + PAD, maxY: b.maxY + PAD },
    };
  });
}

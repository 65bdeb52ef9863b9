import type { MapSnapshot } from '../types';

// Positions are recomputed only when this key changes: in "free" every version
// (positions are stored), otherwise only the structure that the layout reads,
// so editing a title or panning never moves cards in an automatic layout. The
// re-measure counter moves one frame after the layout or the number of visible
// ideas changes, so the layout runs once more with the drawn cards' sizes.

export function layoutKey(snapshot: MapSnapshot, visible: Iterable<string>, remeasure = 0): string {
  const layout = snapshot.meta.layout;
  if (layout === 'free') return `free:${snapshot.version}`;
  const parts = [layout, `m${remeasure}`];
  for (const id of visible) {
    const node = snapshot.nodes.get(id);
    if (!node) continue;
    parts.push(`${id}<${snapshot.parentOf.get(id) ?? ''}:${node.size}:${node.collapsed ? 1 : 0}`);
  }
  if (layout === 'force') for (const e of snapshot.edges.values()) parts.push(`${e.sourceId}>${e.targetId}:${e.strength}`);
  return parts.join('|');
}

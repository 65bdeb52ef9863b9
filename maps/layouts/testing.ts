import { keysAfter } from '../../core/shared/orderKey';
import { compareSiblings, NODE_DEFAULTS, type MapEdge, type MapNode, type MapSnapshot } from '../types';
import type { Point } from './separate';
import type { MapSize } from './size';

// Builds snapshots for the layout tests from a compact list of ideas, deriving
// the tree as the map store does (without its cycle breaking).

/** An idea as a test writes it: an id, its parent, and only the fields that matter. */
export interface Idea extends Partial<Omit<MapNode, 'id' | 'parentId'>> {
  readonly id: string;
  readonly parent?: string | null;
}

/** A link as [source, target] or [source, target, strength]. */
export type Link = readonly [string, string, number?];

export interface SnapshotOptions {
  /** The central idea; the first idea unless told (null for none). */
  readonly central?: string | null;
  readonly links?: readonly Link[];
  readonly layout?: string;
}

/** A full idea record with the store's defaults. */
export function mapNode(idea: Idea, order = 'a0'): MapNode {
  const { parent, ...fields } = idea;
  return {
    ...NODE_DEFAULTS,
    parentId: parent ?? null,
    order,
    createdAt: 0,
    updatedAt: 0,
    ...fields,
  };
}

/**
 * A snapshot of the given ideas. Siblings without an explicit order keep the
 * order of the list; the central idea is top-level and leads the top level.
 */
export function snapshotOf(ideas: readonly Idea[], options: SnapshotOptions = {}): MapSnapshot {
  const centralId = options.central === undefined ? (ideas[0]?.id ?? null) : options.central;
  const known = new Set(ideas.map((i) => i.id));
  const parentOf = new Map<string, string | null>();
  for (const idea of ideas) {
    const p = idea.parent ?? null;
    parentOf.set(idea.id, idea.id === centralId || p === null || p === idea.id || !known.has(p) ? null : p);
  }

  const keys = new Map<string | null, string[]>();
  for (const idea of ideas) {
    const p = parentOf.get(idea.id) ?? null;
    const list = keys.get(p);
    if (list) list.push(idea.id);
    else keys.set(p, [idea.id]);
  }
  const orderOf = new Map<string, string>();
  for (const ids of keys.values()) {
    const generated = keysAfter(null, ids.length);
    ids.forEach((id, i) => orderOf.set(id, generated[i]));
  }

  const nodes = new Map<string, MapNode>();
  for (const idea of ideas) nodes.set(idea.id, mapNode(idea, idea.order ?? orderOf.get(idea.id)));

  const children = new Map<string | null, MapNode[]>();
  for (const node of nodes.values()) {
    const p = parentOf.get(node.id) ?? null;
    const list = children.get(p);
    if (list) list.push(node);
    else children.set(p, [node]);
  }
  for (const [p, list] of children) {
    list.sort(compareSiblings);
    if (p === null && centralId !== null) {
      const at = list.findIndex((n) => n.id === centralId);
      if (at > 0) list.unshift(...list.splice(at, 1));
    }
  }

  const depth = new Map<string, number>();
  for (const id of nodes.keys()) {
    let d = 0;
    for (let p = parentOf.get(id) ?? null; p !== null && d <= nodes.size; p = parentOf.get(p) ?? null) d++;
    depth.set(id, d);
  }

  const edges = new Map<string, MapEdge>();
  (options.links ?? []).forEach(([sourceId, targetId, strength], i) => {
    if (sourceId === targetId || !known.has(sourceId) || !known.has(targetId)) return;
    const id = `e${i}`;
    edges.set(id, { id, sourceId, targetId, label: '', directed: false, strength: strength ?? 2, createdAt: 0 });
  });

  return {
    version: 1,
    meta: { schemaVersion: 1, centralNodeId: centralId !== null && known.has(centralId) ? centralId : null, layout: options.layout ?? 'free' },
    nodes,
    edges,
    groups: new Map(),
    children,
    parentOf,
    depth,
  };
}

/** A star: a central idea "c" with children "k0".."k{n-1}". */
export function star(n: number, central: Partial<Idea> = {}): MapSnapshot {
  return snapshotOf([{ id: 'c', ...central }, ...Array.from({ length: n }, (_, i) => ({ id: `k${i}`, parent: 'c' }))]);
}

/** Pairs of cards that still overlap (touching counts as apart), as "a/b". */
export function overlapping(positions: ReadonlyMap<string, Point>, size: (id: string) => MapSize): string[] {
  const list = [...positions];
  const out: string[] = [];
  for (let i = 0; i < list.length; i++) {
    for (let j = i + 1; j < list.length; j++) {
      const [a, pa] = list[i];
      const [b, pb] = list[j];
      const ox = (size(a).w + size(b).w) / 2 - Math.abs(pa.x - pb.x);
      const oy = (size(a).h + size(b).h) / 2 - Math.abs(pa.y - pb.y);
      if (ox > 0 && oy > 0) out.push(`${a}/${b}`);
    }
  }
  return out;
}

import type { OrderKey } from '../core/shared/orderKey';

// The records of a neural map, shared by the map store, its layouts and its views.

/** The top-level Yjs maps of a page document that hold a map. */
export const FIELDS = ['nmMeta', 'nmNodes', 'nmEdges', 'nmGroups', 'nmView'] as const;

export const SCHEMA_VERSION = 1;

/** The layouts a map can show, in menu order. */
export const LAYOUTS = ['free', 'radial', 'tree-down', 'tree-right', 'force'] as const;
export type MapLayout = (typeof LAYOUTS)[number];

export type NodeSize = 1 | 2 | 3 | 4;

export interface MapAttachment {
  readonly src: string;
  readonly name: string;
  readonly size?: number;
  readonly type?: string;
}

/** One idea, normalised from whatever its entry holds. */
export interface MapNode {
  readonly id: string;
  /** The stored parent; the effective parent is `MapSnapshot.parentOf`. */
  readonly parentId: string | null;
  readonly order: OrderKey;
  readonly title: string;
  readonly description: string;
  readonly category: string | null;
  readonly colour: string | null;
  readonly icon: string | null;
  readonly tags: readonly string[];
  readonly size: NodeSize;
  readonly x: number;
  readonly y: number;
  readonly width: number | null;
  readonly collapsed: boolean;
  readonly groupId: string | null;
  readonly pageId: string | null;
  readonly linkedPageIds: readonly string[];
  readonly attachments: readonly MapAttachment[];
  readonly source: 'user' | 'ai';
  readonly aiUnverified: boolean;
  readonly createdAt: number;
  readonly updatedAt: number;
}

/** A free link between two ideas. */
export interface MapEdge {
  readonly id: string;
  readonly sourceId: string;
  readonly targetId: string;
  readonly label: string;
  readonly directed: boolean;
  /** An integer from 1 to 5. */
  readonly strength: number;
  readonly createdAt: number;
}

export interface MapGroup {
  readonly id: string;
  readonly label: string;
  readonly colour: string | null;
}

export interface MapViewport {
  readonly x: number;
  readonly y: number;
  readonly zoom: number;
}

export interface MapMeta {
  readonly schemaVersion: number;
  /** Only when it names an existing idea. */
  readonly centralNodeId: string | null;
  readonly layout: string;
}

/** The whole map at one store version, with its tree derived. */
export interface MapSnapshot {
  readonly version: number;
  readonly meta: MapMeta;
  readonly nodes: ReadonlyMap<string, MapNode>;
  /** Only links whose two ends exist and differ. */
  readonly edges: ReadonlyMap<string, MapEdge>;
  readonly groups: ReadonlyMap<string, MapGroup>;
  /** Parent id (null for the top level) to children in sibling order; the central idea leads the top level. */
  readonly children: ReadonlyMap<string | null, readonly MapNode[]>;
  /** Idea id to its effective parent id, or null at the top level. */
  readonly parentOf: ReadonlyMap<string, string | null>;
  /** Idea id to its depth: 0 at the top level. */
  readonly depth: ReadonlyMap<string, number>;
}

/** What every new idea stores unless told otherwise; its times are the moment it is made. */
export const NODE_DEFAULTS: Readonly<Omit<MapNode, 'id' | 'createdAt' | 'updatedAt'>> = Object.freeze({
  parentId: null,
  order: 'a0',
  title: '',
  description: '',
  category: null,
  colour: null,
  icon: null,
  tags: Object.freeze([]) as readonly string[],
  size: 2,
  x: 0,
  y: 0,
  width: null,
  collapsed: false,
  groupId: null,
  pageId: null,
  linkedPageIds: Object.freeze([]) as readonly string[],
  attachments: Object.freeze([]) as readonly MapAttachment[],
  source: 'user',
  aiUnverified: false,
});

/** Sibling order: by order key as plain strings, equal keys by id. */
export function compareSiblings(a: { order: string; id: string }, b: { order: string; id: string }): number {
  if (a.order !== b.order) return a.order < b.order ? -1 : 1;
  return a.id < b.id ? -1 : a.id > b.id ? 1 : 0;
}

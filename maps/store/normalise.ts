import * as Y from 'yjs';
import {
  compareSiblings,
  SCHEMA_VERSION,
  type MapAttachment,
  type MapEdge,
  type MapGroup,
  type MapMeta,
  type MapNode,
  type MapSnapshot,
  type MapViewport,
  type NodeSize,
} from '../types';

// The reading rules of a map: whatever a document holds becomes clean records,
// and the tree (effective parents, sibling order, depth) is derived from them.
// Nothing here writes to the document.

/** Something a record can be read from: a nested Y.Map, a plain object, or anything else (read as empty). */
type Entry = unknown;

/** The value under `key`, with nested Yjs types read as plain JSON. */
function field(entry: Entry, key: string): unknown {
  let value: unknown;
  if (entry instanceof Y.Map) value = entry.get(key);
  else if (entry !== null && typeof entry === 'object' && !Array.isArray(entry)) value = (entry as Record<string, unknown>)[key];
  else return undefined;
  return value instanceof Y.AbstractType ? value.toJSON() : value;
}

export function readText(value: unknown): string {
  if (typeof value === 'string') return value;
  if (typeof value === 'number') return String(value);
  return '';
}

function nonEmpty(value: unknown): string | null {
  return typeof value === 'string' && value !== '' ? value : null;
}

function finite(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : 0;
}

export function stringList(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((v): v is string => typeof v === 'string') : [];
}

function readOrder(value: unknown): string {
  if (typeof value === 'string') return value === '' ? 'a0' : value;
  if (typeof value === 'number') return String(value);
  return 'a0';
}

function readSize(value: unknown): NodeSize {
  return value === 1 || value === 2 || value === 3 || value === 4 ? value : 2;
}

function readAttachments(value: unknown): MapAttachment[] {
  if (!Array.isArray(value)) return [];
  const out: MapAttachment[] = [];
  for (const item of value) {
    if (item === null || typeof item !== 'object' || typeof (item as { src?: unknown }).src !== 'string') continue;
    const raw = item as Record<string, unknown>;
    const name = typeof raw.name === 'string' ? raw.name : typeof raw.name === 'number' ? String(raw.name) : 'Attachment';
    const attachment: { src: string; name: string; size?: number; type?: string } = { src: raw.src as string, name };
    if (typeof raw.size === 'number') attachment.size = raw.size;
    if (typeof raw.type === 'string') attachment.type = raw.type;
    out.push(attachment);
  }
  return out;
}

/** The normalised record of the idea stored under `id`. */
export function readNode(id: string, entry: Entry): MapNode {
  const width = field(entry, 'width');
  return {
    id,
    parentId: nonEmpty(field(entry, 'parentId')),
    order: readOrder(field(entry, 'order')),
    title: readText(field(entry, 'title')),
    description: readText(field(entry, 'description')),
    category: nonEmpty(field(entry, 'category')),
    colour: nonEmpty(field(entry, 'colour')),
    icon: nonEmpty(field(entry, 'icon')),
    tags: stringList(field(entry, 'tags')),
    size: readSize(field(entry, 'size')),
    x: finite(field(entry, 'x')),
    y: finite(field(entry, 'y')),
    width: typeof width === 'number' && Number.isFinite(width) && width > 0 ? width : null,
    collapsed: !!field(entry, 'collapsed'),
    groupId: nonEmpty(field(entry, 'groupId')),
    pageId: nonEmpty(field(entry, 'pageId')),
    linkedPageIds: stringList(field(entry, 'linkedPageIds')),
    attachments: readAttachments(field(entry, 'attachments')),
    source: field(entry, 'source') === 'ai' ? 'ai' : 'user',
    aiUnverified: !!field(entry, 'aiUnverified'),
    createdAt: finite(field(entry, 'createdAt')),
    updatedAt: finite(field(entry, 'updatedAt')),
  };
}

/** Strength as stored (missing meaning 2), rounded, 0 or not-a-number as 2, clamped to 1..5. */
export function readStrength(value: unknown): number {
  if (value === undefined) return 2;
  const n = Math.round(Number(value));
  if (n === 0 || Number.isNaN(n)) return 2;
  return Math.min(5, Math.max(1, n));
}

/** The link stored under `id`, or null when either end is not a string. */
export function readEdge(id: string, entry: Entry): MapEdge | null {
  const sourceId = field(entry, 'sourceId');
  const targetId = field(entry, 'targetId');
  if (typeof sourceId !== 'string' || typeof targetId !== 'string') return null;
  return {
    id,
    sourceId,
    targetId,
    label: readText(field(entry, 'label')),
    directed: !!field(entry, 'directed'),
    strength: readStrength(field(entry, 'strength')),
    createdAt: finite(field(entry, 'createdAt')),
  };
}

export function readGroup(id: string, entry: Entry): MapGroup {
  const label = field(entry, 'label');
  const colour = field(entry, 'colour');
  return {
    id,
    label: label === undefined || label === null ? '' : String(label),
    colour: typeof colour === 'string' ? colour : null,
  };
}

/** The stored viewport when x, y and zoom are finite and zoom is above 0. */
export function readViewport(value: unknown): MapViewport | undefined {
  if (value === null || typeof value !== 'object') return undefined;
  const { x, y, zoom } = value as Record<string, unknown>;
  if (typeof x !== 'number' || typeof y !== 'number' || typeof zoom !== 'number') return undefined;
  if (!Number.isFinite(x) || !Number.isFinite(y) || !Number.isFinite(zoom) || zoom <= 0) return undefined;
  return { x, y, zoom };
}

/** The five top-level maps of a map document. */
export interface MapFields {
  readonly meta: Y.Map<unknown>;
  readonly nodes: Y.Map<unknown>;
  readonly edges: Y.Map<unknown>;
  readonly groups: Y.Map<unknown>;
  readonly view: Y.Map<unknown>;
}

export function mapFields(doc: Y.Doc): MapFields {
  return {
    meta: doc.getMap('nmMeta'),
    nodes: doc.getMap('nmNodes'),
    edges: doc.getMap('nmEdges'),
    groups: doc.getMap('nmGroups'),
    view: doc.getMap('nmView'),
  };
}

function readMeta(meta: Y.Map<unknown>, nodes: ReadonlyMap<string, MapNode>): MapMeta {
  const version = meta.get('schemaVersion');
  const n = version === undefined ? SCHEMA_VERSION : Number(version);
  const central = meta.get('centralNodeId');
  const layout = meta.get('layout');
  return {
    schemaVersion: Number.isFinite(n) ? n : SCHEMA_VERSION,
    centralNodeId: typeof central === 'string' && nodes.has(central) ? central : null,
    layout: typeof layout === 'string' ? layout : 'free',
  };
}

/**
 * Effective parents: the central idea, an idea without a parent, naming itself or a
 * missing idea is top-level; a parent cycle is broken at the member with the greatest
 * updatedAt (then the greatest id), so every peer derives the same tree.
 */
export function effectiveParents(
  nodes: ReadonlyMap<string, MapNode>,
  centralId: string | null,
  broken: string[] = [],
): Map<string, string | null> {
  const parentOf = new Map<string, string | null>();
  for (const node of nodes.values()) {
    const p = node.parentId;
    parentOf.set(node.id, node.id === centralId || p === null || p === node.id || !nodes.has(p) ? null : p);
  }
  const IN_PROGRESS = 1;
  const DONE = 2;
  const state = new Map<string, number>();
  const chain: string[] = [];
  for (const start of parentOf.keys()) {
    if (state.has(start)) continue;
    chain.length = 0;
    let current: string | null = start;
    while (current !== null && !state.has(current)) {
      state.set(current, IN_PROGRESS);
      chain.push(current);
      current = parentOf.get(current) ?? null;
    }
    if (current !== null && state.get(current) === IN_PROGRESS) {
      let breakAt = current;
      for (let i = chain.indexOf(current); i < chain.length; i++) {
        const a = nodes.get(chain[i])!;
        const b = nodes.get(breakAt)!;
        if (a.updatedAt > b.updatedAt || (a.updatedAt === b.updatedAt && a.id > b.id)) breakAt = a.id;
      }
      parentOf.set(breakAt, null);
      broken.push(breakAt);
    }
    for (const id of chain) state.set(id, DONE);
  }
  return parentOf;
}

export interface Tree {
  readonly children: Map<string | null, readonly MapNode[]>;
  readonly parentOf: Map<string, string | null>;
  readonly depth: Map<string, number>;
  /** Whether a parent cycle was broken (the tree then depends on update times too). */
  readonly cycles: boolean;
}

/** Parents, sibling-ordered children lists (central idea first at the top level) and depths. */
export function buildTree(nodes: ReadonlyMap<string, MapNode>, centralId: string | null): Tree {
  const broken: string[] = [];
  const parentOf = effectiveParents(nodes, centralId, broken);
  const children = new Map<string | null, MapNode[]>();
  children.set(null, []);
  for (const node of nodes.values()) {
    const parent = parentOf.get(node.id) ?? null;
    let list = children.get(parent);
    if (!list) children.set(parent, (list = []));
    list.push(node);
  }
  for (const list of children.values()) list.sort(compareSiblings);
  const top = children.get(null)!;
  if (centralId !== null) {
    const at = top.findIndex((n) => n.id === centralId);
    if (at > 0) top.unshift(...top.splice(at, 1));
  }
  const depth = new Map<string, number>();
  const queue: MapNode[] = [...top];
  for (const node of top) depth.set(node.id, 0);
  for (let i = 0; i < queue.length; i++) {
    const node = queue[i];
    const d = depth.get(node.id)! + 1;
    for (const child of children.get(node.id) ?? []) {
      depth.set(child.id, d);
      queue.push(child);
    }
  }
  return { children, parentOf, depth, cycles: broken.length > 0 };
}

/**
 * The tree of the previous snapshot with the records of `changed` ideas put in
 * place, or null when a change can move ideas: an idea added or removed, a new
 * parent or order key, another central idea, or a new update time while a cycle
 * is broken (which idea breaks it depends on the times).
 */
function patchedTree(previous: Tree, before: ReadonlyMap<string, MapNode>, after: ReadonlyMap<string, MapNode>, changed: ReadonlySet<string>): Tree | null {
  const lists = new Map<string | null, MapNode[]>();
  for (const id of changed) {
    const old = before.get(id);
    const node = after.get(id);
    if (!old || !node || old.parentId !== node.parentId || old.order !== node.order) return null;
    if (previous.cycles && old.updatedAt !== node.updatedAt) return null;
    const parent = previous.parentOf.get(id) ?? null;
    let list = lists.get(parent);
    if (!list) lists.set(parent, (list = [...(previous.children.get(parent) ?? [])]));
    const at = list.findIndex((n) => n.id === id);
    if (at < 0) return null;
    list[at] = node;
  }
  if (lists.size === 0) return previous;
  const children = new Map(previous.children);
  for (const [parent, list] of lists) children.set(parent, list);
  return { ...previous, children };
}

/**
 * What a store keeps between snapshots: the record of every idea, the ids to read
 * again ("all" reads everything), and the last snapshot with its tree.
 */
export interface SnapshotCache {
  readonly nodes: Map<string, MapNode>;
  dirty: Set<string> | 'all';
  previous: { snapshot: MapSnapshot; tree: Tree } | null;
}

export function emptyCache(): SnapshotCache {
  return { nodes: new Map(), dirty: 'all', previous: null };
}

/**
 * A snapshot of the map. Clean ideas keep their cached record; when only fields
 * that cannot move an idea changed, the previous tree is reused with the new
 * records put in place. The cache is updated in place.
 */
export function buildSnapshot(fields: MapFields, version: number, cache: SnapshotCache = emptyCache()): MapSnapshot {
  const { nodes: nodeCache, dirty, previous } = cache;
  if (dirty === 'all') {
    nodeCache.clear();
    fields.nodes.forEach((entry, id) => nodeCache.set(id, readNode(id, entry)));
  } else {
    for (const id of dirty) {
      const entry = fields.nodes.get(id);
      if (entry === undefined && !fields.nodes.has(id)) nodeCache.delete(id);
      else nodeCache.set(id, readNode(id, entry));
    }
  }
  const nodes = new Map(nodeCache);
  const meta = readMeta(fields.meta, nodes);
  const edges = new Map<string, MapEdge>();
  fields.edges.forEach((entry, id) => {
    const edge = readEdge(id, entry);
    if (edge && edge.sourceId !== edge.targetId && nodes.has(edge.sourceId) && nodes.has(edge.targetId)) edges.set(id, edge);
  });
  const groups = new Map<string, MapGroup>();
  fields.groups.forEach((entry, id) => groups.set(id, readGroup(id, entry)));
  const reusable = dirty !== 'all' && previous !== null && previous.snapshot.meta.centralNodeId === meta.centralNodeId;
  const tree =
    (reusable ? patchedTree(previous.tree, previous.snapshot.nodes, nodes, dirty) : null) ?? buildTree(nodes, meta.centralNodeId);
  const { children, parentOf, depth } = tree;
  const snapshot: MapSnapshot = { version, meta, nodes, edges, groups, children, parentOf, depth };
  cache.dirty = new Set();
  cache.previous = { snapshot, tree };
  return snapshot;
}

/** Pre-order of the forest from the top-level list; with visibleOnly, a collapsed idea's children are skipped. */
export function preOrder(snapshot: MapSnapshot, visibleOnly = false): MapNode[] {
  const out: MapNode[] = [];
  const stack: MapNode[] = [...(snapshot.children.get(null) ?? [])].reverse();
  while (stack.length > 0) {
    const node = stack.pop()!;
    out.push(node);
    if (visibleOnly && node.collapsed) continue;
    const kids = snapshot.children.get(node.id);
    if (kids) for (let i = kids.length - 1; i >= 0; i--) stack.push(kids[i]);
  }
  return out;
}

/** Links sorted by createdAt, ties by id. */
export function sortedEdges(edges: Iterable<MapEdge>): MapEdge[] {
  return [...edges].sort((a, b) => a.createdAt - b.createdAt || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
}

import * as Y from 'yjs';
import { Listenable } from '../../core/shared/listenable';
import { ID_LENGTH, newId } from '../../core/shared/newId';
import { openTransactions, type OpenTransactions } from '../../core/shared/openTransactions';
import { keyBetween, type OrderKey } from '../../core/shared/orderKey';
import { LAYOUTS, NODE_DEFAULTS, SCHEMA_VERSION, type MapEdge, type MapGroup, type MapLayout, type MapNode, type MapSnapshot, type MapViewport } from '../types';
import { buildSnapshot, emptyCache, mapFields, preOrder, readViewport, type MapFields, type SnapshotCache } from './normalise';

/** The origin of the user's own map writes: these are what undo reverts. */
export const LOCAL_ORIGIN = 'neural-map:local';
/** The origin of housekeeping writes, stored and synced but never undone. */
export const QUIET_ORIGIN = 'neural-map:quiet';

const CAPTURE_TIMEOUT = 400;
const GOLDEN_ANGLE = 2.399963;

export interface MapStoreOptions {
  /** How many undo steps are kept (100 unless told). */
  undoSteps?: number;
  /** The clock of every time stamp; Date.now unless told. */
  now?: () => number;
}

export interface WriteOptions {
  /** The change may join the previous undo step if it comes within the capture timeout. */
  merge?: boolean;
  /** Housekeeping: stored and synced, never undone. */
  quiet?: boolean;
}

/** Fields of a new idea: any `MapNode` field, plus where it goes among its siblings. */
export type NodeFields = Partial<Omit<MapNode, 'id' | 'parentId'>> & {
  id?: string;
  parentId?: string | null;
  afterId?: string | null;
  beforeId?: string | null;
};

export type NodePatch = Partial<Omit<MapNode, 'id'>>;

export interface EdgeFields {
  id?: string;
  label?: string;
  directed?: boolean;
  strength?: number;
  createdAt?: number;
}

export type EdgePatch = Partial<Omit<MapEdge, 'id'>>;

export type GroupPatch = Partial<Omit<MapGroup, 'id'>>;

export type DeleteMode = 'branch' | 'lift';

export interface NodePosition {
  readonly x: number;
  readonly y: number;
}

export interface ReparentOptions {
  afterId?: string | null;
  beforeId?: string | null;
}

/** Every field a new idea stores, with its default. */
function nodeDefaults(now: number): Record<string, unknown> {
  return { ...NODE_DEFAULTS, tags: [], linkedPageIds: [], attachments: [], createdAt: now, updatedAt: now };
}

const NODE_COMPARE_DEFAULTS = nodeDefaults(0);
const EDGE_DEFAULTS: Record<string, unknown> = { label: '', directed: false, strength: 2, createdAt: 0 };
const GROUP_DEFAULTS: Record<string, unknown> = { label: '', colour: null };
const SKIPPED_ON_INSERT = new Set(['id', 'parentId', 'afterId', 'beforeId']);

function sameJson(a: unknown, b: unknown): boolean {
  return JSON.stringify(a) === JSON.stringify(b);
}

/** round(value) clamped to 1..5; not-a-number gives nothing. */
function clampStrength(value: unknown): number | undefined {
  const n = Math.round(Number(value));
  return Number.isNaN(n) ? undefined : Math.min(5, Math.max(1, n));
}

/** The entries of a patch that differ from what `entry` stores (or the default of an absent key). */
function changedEntries(entry: Y.Map<unknown>, patch: object, defaults: Record<string, unknown>): [string, unknown][] {
  const out: [string, unknown][] = [];
  for (const [key, value] of Object.entries(patch)) {
    if (value === undefined || key === 'id') continue;
    const stored = entry.has(key) ? entry.get(key) : defaults[key];
    if (!sameJson(stored, value)) out.push([key, value]);
  }
  return out;
}

/**
 * The reading and writing side of one neural map document: normalised records,
 * the derived tree, every edit as one transaction, and the map's undo history.
 * Must be destroyed when its view or operation ends.
 */
export class MapStore extends Listenable {
  readonly undo: Y.UndoManager;
  readonly now: () => number;

  private readonly fields: MapFields;
  private readonly cache: SnapshotCache = emptyCache();
  private cached: MapSnapshot | null = null;
  private pending = false;
  private destroyed = false;
  private readonly transactions: OpenTransactions;
  private readonly undoSteps: number;

  private readonly onNodes = (events: Y.YEvent<Y.AbstractType<unknown>>[]) => {
    const { cache } = this;
    for (const event of events) {
      if (cache.dirty === 'all') break;
      if (event.target === this.fields.nodes) {
        for (const key of event.changes.keys.keys()) cache.dirty.add(key);
      } else {
        const first = event.path[0];
        if (typeof first === 'string') cache.dirty.add(first);
        else cache.dirty = 'all';
      }
    }
    this.changed();
  };
  private readonly onOther = () => this.changed();
  private readonly onAfterTransaction = (transaction: Y.Transaction) => {
    this.transactions.end(transaction);
    if (this.pending) this.flush();
  };
  private readonly onStack = () => {
    this.pending = true;
    // Items are added while a transaction ends, popped after one: notify now unless one is still open,
    // whose end (onAfterTransaction, after the undo manager's handler) notifies.
    if (!this.transactions.open()) this.flush();
  };

  constructor(
    readonly doc: Y.Doc,
    options: MapStoreOptions = {},
  ) {
    super('maps');
    this.now = options.now ?? (() => Date.now());
    this.undoSteps = Math.max(0, options.undoSteps ?? 100);
    this.fields = mapFields(doc);
    this.transactions = openTransactions(doc);
    const { meta, nodes, edges, groups } = this.fields;
    this.undo = new Y.UndoManager([meta, nodes, edges, groups], {
      trackedOrigins: new Set([LOCAL_ORIGIN]),
      captureTimeout: CAPTURE_TIMEOUT,
    });
    this.undo.on('stack-item-added', (event: { type: 'undo' | 'redo' }) => {
      const stack = event.type === 'undo' ? this.undo.undoStack : this.undo.redoStack;
      if (stack.length > this.undoSteps) stack.splice(0, stack.length - this.undoSteps);
      this.onStack();
    });
    this.undo.on('stack-item-popped', this.onStack);
    this.undo.on('stack-cleared', this.onStack);
    meta.observe(this.onOther);
    nodes.observeDeep(this.onNodes);
    edges.observeDeep(this.onOther);
    groups.observeDeep(this.onOther);
    // After the undo manager's handler, so a step added by a change is announced with it.
    doc.on('afterTransaction', this.onAfterTransaction);
  }

  // ---- life cycle ----

  // Listeners (from the base) run after every change of the map, local or remote, and of the undo history.

  destroy(): void {
    if (this.destroyed) return;
    this.destroyed = true;
    const { meta, nodes, edges, groups } = this.fields;
    meta.unobserve(this.onOther);
    nodes.unobserveDeep(this.onNodes);
    edges.unobserveDeep(this.onOther);
    groups.unobserveDeep(this.onOther);
    this.doc.off('afterTransaction', this.onAfterTransaction);
    this.undo.destroy();
    this.transactions.dispose();
    this.dispose();
  }

  /** Drops the cached snapshot and reads every idea afresh on the next one. */
  invalidate(): void {
    this.cached = null;
    this.cache.dirty = 'all';
  }

  private changed(): void {
    this.cached = null;
    this.pending = true;
  }

  private flush(): void {
    this.pending = false;
    this.cached = null;
    this.emit();
  }

  /** After a write inside an open transaction: the next read sees it (observers run only at the end). */
  private stale(id?: string): void {
    this.cached = null;
    if (id !== undefined && this.cache.dirty !== 'all') this.cache.dirty.add(id);
  }

  // ---- reading ----

  snapshot(): MapSnapshot {
    if (!this.cached) {
      this.cached = buildSnapshot(this.fields, this.getVersion(), this.cache);
    }
    return this.cached;
  }

  node(id: string | null | undefined): MapNode | undefined {
    return id ? this.snapshot().nodes.get(id) : undefined;
  }

  get centralId(): string | null {
    return this.snapshot().meta.centralNodeId;
  }

  parentOf(id: string): string | null {
    return this.snapshot().parentOf.get(id) ?? null;
  }

  childrenOf(parentId: string | null): readonly MapNode[] {
    return this.snapshot().children.get(parentId) ?? [];
  }

  /** Every idea below `id`, in pre-order and sibling order, not the idea itself. */
  descendants(id: string): MapNode[] {
    const snap = this.snapshot();
    const out: MapNode[] = [];
    const stack = [...(snap.children.get(id) ?? [])].reverse();
    while (stack.length > 0) {
      const node = stack.pop()!;
      out.push(node);
      const kids = snap.children.get(node.id);
      if (kids) for (let i = kids.length - 1; i >= 0; i--) stack.push(kids[i]);
    }
    return out;
  }

  /** Whether `a` lies strictly above `b`. */
  isAncestor(a: string, b: string): boolean {
    const parents = this.snapshot().parentOf;
    let current = parents.get(b) ?? null;
    while (current !== null) {
      if (current === a) return true;
      current = parents.get(current) ?? null;
    }
    return false;
  }

  /** The records from the top-level ancestor down to the idea (empty for a missing id). */
  path(id: string): MapNode[] {
    const snap = this.snapshot();
    const out: MapNode[] = [];
    let current: string | null = snap.nodes.has(id) ? id : null;
    while (current !== null) {
      out.push(snap.nodes.get(current)!);
      current = snap.parentOf.get(current) ?? null;
    }
    return out.reverse();
  }

  /** Pre-order of the whole forest; with visibleOnly the children of collapsed ideas are left out. */
  ordered(options: { visibleOnly?: boolean } = {}): MapNode[] {
    return preOrder(this.snapshot(), !!options.visibleOnly);
  }

  /** Whether some ancestor is collapsed. */
  isHidden(id: string): boolean {
    const snap = this.snapshot();
    let current = snap.parentOf.get(id) ?? null;
    while (current !== null) {
      if (snap.nodes.get(current)?.collapsed) return true;
      current = snap.parentOf.get(current) ?? null;
    }
    return false;
  }

  edgesOf(id: string): MapEdge[] {
    const out: MapEdge[] = [];
    for (const edge of this.snapshot().edges.values()) if (edge.sourceId === id || edge.targetId === id) out.push(edge);
    return out;
  }

  /** Effective parent, children and the other ends of links, each once. */
  neighbours(id: string): string[] {
    const snap = this.snapshot();
    if (!snap.nodes.has(id)) return [];
    const out = new Set<string>();
    const parent = snap.parentOf.get(id) ?? null;
    if (parent !== null) out.add(parent);
    for (const child of snap.children.get(id) ?? []) out.add(child.id);
    for (const edge of this.edgesOf(id)) out.add(edge.sourceId === id ? edge.targetId : edge.sourceId);
    return [...out];
  }

  /** The first link joining the two ideas in either direction. */
  edgeBetween(a: string, b: string): MapEdge | undefined {
    for (const edge of this.snapshot().edges.values()) {
      if ((edge.sourceId === a && edge.targetId === b) || (edge.sourceId === b && edge.targetId === a)) return edge;
    }
    return undefined;
  }

  /** Ids of the ideas, in outline order, whose text holds every term of the query. */
  search(query: string, extraText?: (node: MapNode) => string | null | undefined): string[] {
    const terms = query.toLowerCase().split(/\s+/).filter((t) => t !== '');
    if (terms.length === 0) return [];
    const out: string[] = [];
    for (const node of this.ordered()) {
      const text = [node.title, node.description, node.tags.join(' '), node.category ?? '', extraText?.(node) ?? '']
        .join('\n')
        .toLowerCase();
      if (terms.every((t) => text.includes(t))) out.push(node.id);
    }
    return out;
  }

  getViewport(): MapViewport | undefined {
    return readViewport(this.fields.view.get('viewport'));
  }

  // ---- writing ----

  /** Runs fn in one transaction: one undo step, or joined to the previous with merge, or never undone when quiet. */
  write<T>(fn: () => T, options: WriteOptions = {}): T {
    const separate = !options.merge && !options.quiet;
    if (separate) this.undo.stopCapturing();
    try {
      return this.doc.transact(fn, options.quiet ? QUIET_ORIGIN : LOCAL_ORIGIN);
    } finally {
      if (separate) this.undo.stopCapturing();
    }
  }

  transact<T>(fn: () => T): T {
    return this.write(fn);
  }

  quietly<T>(fn: () => T): T {
    return this.write(fn, { quiet: true });
  }

  /** The central idea, made (quietly) when the map has none. */
  init(title = 'Central idea'): string {
    const snap = this.snapshot();
    if (snap.meta.centralNodeId !== null) return snap.meta.centralNodeId;
    if (snap.nodes.size > 0) {
      const first = snap.children.get(null)?.[0] ?? snap.nodes.values().next().value!;
      this.quietly(() => this.fields.meta.set('centralNodeId', first.id));
      return first.id;
    }
    return this.quietly(() => {
      const { meta } = this.fields;
      meta.set('schemaVersion', SCHEMA_VERSION);
      meta.set('layout', 'free');
      const id = this.insertNode({ title, size: 4, x: 0, y: 0 });
      meta.set('centralNodeId', id);
      this.stale();
      return id;
    });
  }

  /** An order key among the children of parentId (excludeId left out): after afterId, else before beforeId, else last. */
  siblingKey(parentId: string | null, afterId?: string | null, beforeId?: string | null, excludeId?: string | null): OrderKey {
    const siblings = this.childrenOf(parentId).filter((n) => n.id !== excludeId);
    const last = siblings.length > 0 ? siblings[siblings.length - 1].order : null;
    let lower: OrderKey | null = last;
    let upper: OrderKey | null = null;
    if (afterId) {
      const at = siblings.findIndex((n) => n.id === afterId);
      if (at >= 0) {
        lower = siblings[at].order;
        upper = siblings[at + 1]?.order ?? null;
      }
    } else if (beforeId) {
      const at = siblings.findIndex((n) => n.id === beforeId);
      if (at >= 0) {
        upper = siblings[at].order;
        lower = at > 0 ? siblings[at - 1].order : null;
      }
    }
    return keyBetween(lower, upper);
  }

  private entryOf(id: string | null | undefined): Y.Map<unknown> | undefined {
    if (!id) return undefined;
    const entry = this.fields.nodes.get(id);
    return entry instanceof Y.Map ? entry : undefined;
  }

  /** A raw insert for use inside a write: every field stored, defaults overlaid with the given ones. */
  insertNode(fields: NodeFields = {}): string {
    const { nodes } = this.fields;
    // A given id already in use would overwrite that idea: it gets a new one instead.
    const id = fields.id && !nodes.has(fields.id) ? fields.id : newId(ID_LENGTH.idea);
    const parentId = fields.parentId && nodes.has(fields.parentId) ? fields.parentId : null;
    const now = this.now();
    const values = nodeDefaults(now);
    values.parentId = parentId;
    values.order = fields.order !== undefined ? fields.order : this.siblingKey(parentId, fields.afterId, fields.beforeId);
    for (const [key, value] of Object.entries(fields)) {
      if (value === undefined || SKIPPED_ON_INSERT.has(key)) continue;
      values[key] = value;
    }
    this.doc.transact(() => nodes.set(id, new Y.Map(Object.entries(values))), LOCAL_ORIGIN);
    this.stale(id);
    return id;
  }

  /** A raw link insert for use inside a write. */
  insertEdge(sourceId: string, targetId: string, fields: EdgeFields = {}): string {
    const { edges } = this.fields;
    const id = fields.id && !edges.has(fields.id) ? fields.id : newId(ID_LENGTH.idea);
    const entry = new Y.Map<unknown>([
      ['sourceId', sourceId],
      ['targetId', targetId],
      ['label', fields.label ?? ''],
      ['directed', fields.directed ?? false],
      ['strength', (fields.strength !== undefined ? clampStrength(fields.strength) : undefined) ?? 2],
      ['createdAt', fields.createdAt ?? this.now()],
    ]);
    this.doc.transact(() => edges.set(id, entry), LOCAL_ORIGIN);
    this.stale();
    return id;
  }

  addNode(fields: NodeFields = {}): string {
    return this.write(() => this.insertNode(fields));
  }

  /** Where a new child of `id` goes by default. */
  childPosition(id: string): NodePosition {
    const node = this.node(id);
    if (!node) return { x: 0, y: 0 };
    const parent = this.node(this.parentOf(id));
    const [dx, dy] = parent ? direction(parent, node) : [1, 0];
    const kids = this.childrenOf(id);
    if (kids.length > 0) {
      if (!parent) {
        const angle = (kids.length * GOLDEN_ANGLE) % (2 * Math.PI);
        return { x: node.x + Math.cos(angle) * 300, y: node.y + Math.sin(angle) * 220 };
      }
      const last = kids[kids.length - 1];
      return { x: last.x - dy * 72, y: last.y + dx * 72 };
    }
    return { x: node.x + dx * 260, y: node.y + dy * 260 };
  }

  /** A new last child of `id` at `childPosition` (nothing for a missing id). */
  addChild(id: string, fields: NodeFields = {}): string | undefined {
    if (!this.node(id)) return undefined;
    const at = this.childPosition(id);
    return this.addNode({ x: at.x, y: at.y, ...fields, parentId: id });
  }

  /** A new idea right after `id` under the same parent (under it, for the central idea). */
  addSibling(id: string, fields: NodeFields = {}): string {
    const node = this.node(id);
    if (!node) throw new Error(`Unknown node ${id}`);
    const parentId = this.parentOf(id);
    if (parentId === null) {
      if (id === this.centralId) return this.addChild(id, fields)!;
      return this.addNode({ x: node.x, y: node.y + 90, ...fields, parentId: null, afterId: id });
    }
    const [dx, dy] = direction(this.node(parentId)!, node);
    return this.addNode({ x: node.x - dy * 72, y: node.y + dx * 72, ...fields, parentId, afterId: id });
  }

  /** Writes the entries that differ; a real edit of a suggested idea's text confirms it. */
  updateNode(id: string, patch: NodePatch, options: WriteOptions = {}): void {
    const entry = this.entryOf(id);
    if (!entry) return;
    const changes = changedEntries(entry, patch, NODE_COMPARE_DEFAULTS);
    if (changes.length === 0) return;
    this.write(() => {
      for (const [key, value] of changes) entry.set(key, value);
      const editsText = patch.title !== undefined || patch.description !== undefined;
      if (!options.quiet && patch.aiUnverified === undefined && editsText && entry.get('aiUnverified')) entry.set('aiUnverified', false);
      if (patch.updatedAt === undefined) entry.set('updatedAt', this.now());
      this.stale(id);
    }, options);
  }

  /** Stores positions rounded to one decimal; missing ids and non-finite coordinates are skipped. */
  setPositions(positions: ReadonlyMap<string, NodePosition> | Readonly<Record<string, NodePosition>>): void {
    const list: [string, NodePosition][] = positions instanceof Map ? [...positions] : Object.entries(positions);
    const writes: [Y.Map<unknown>, string, number, number][] = [];
    for (const [id, p] of list) {
      const entry = this.entryOf(id);
      if (!entry || !p || !Number.isFinite(p.x) || !Number.isFinite(p.y)) continue;
      const x = Math.round(p.x * 10) / 10;
      const y = Math.round(p.y * 10) / 10;
      if (entry.get('x') === x && entry.get('y') === y) continue;
      writes.push([entry, id, x, y]);
    }
    if (writes.length === 0) return;
    this.write(() => {
      for (const [entry, id, x, y] of writes) {
        entry.set('x', x);
        entry.set('y', y);
        this.stale(id);
      }
    });
  }

  canReparent(id: string, newParentId: string | null): boolean {
    const snap = this.snapshot();
    if (!snap.nodes.has(id)) return false;
    if (newParentId === null) return true;
    if (!snap.nodes.has(newParentId) || newParentId === id || id === snap.meta.centralNodeId) return false;
    return !this.isAncestor(id, newParentId);
  }

  reparent(id: string, newParentId: string | null, options: ReparentOptions = {}): boolean {
    if (!this.canReparent(id, newParentId)) return false;
    if (id === this.centralId && newParentId === null && !options.afterId && !options.beforeId) return true;
    const entry = this.entryOf(id);
    if (!entry) return false;
    this.write(() => {
      entry.set('parentId', newParentId);
      entry.set('order', this.siblingKey(newParentId, options.afterId, options.beforeId, id));
      entry.set('updatedAt', this.now());
      this.stale(id);
    });
    return true;
  }

  /** The idea before it becomes its parent; it goes after that idea's last child. */
  indent(id: string): boolean {
    if (!this.node(id)) return false;
    const siblings = this.childrenOf(this.parentOf(id));
    const at = siblings.findIndex((n) => n.id === id);
    if (at <= 0) return false;
    const newParent = siblings[at - 1];
    if (!this.canReparent(id, newParent.id)) return false;
    if (newParent.collapsed) this.updateNode(newParent.id, { collapsed: false }, { quiet: true });
    const kids = this.childrenOf(newParent.id);
    return this.reparent(id, newParent.id, { afterId: kids.length > 0 ? kids[kids.length - 1].id : null });
  }

  /** Moves it to its grandparent, right after its old parent. */
  outdent(id: string): boolean {
    const parent = this.parentOf(id);
    if (parent === null) return false;
    return this.reparent(id, this.parentOf(parent), { afterId: parent });
  }

  moveAmongSiblings(id: string, delta: number): boolean {
    if (!this.node(id) || delta === 0 || !Number.isInteger(delta)) return false;
    // The central idea always leads the top level.
    if (id === this.centralId) return false;
    const parent = this.parentOf(id);
    const siblings = this.childrenOf(parent);
    const target = siblings.findIndex((n) => n.id === id) + delta;
    if (target < 0 || target >= siblings.length) return false;
    const other = siblings[target];
    if (parent === null && other.id === this.centralId) return false;
    return this.reparent(id, parent, delta < 0 ? { beforeId: other.id } : { afterId: other.id });
  }

  /** Removes ideas with their branch, or lifts their children to their place; returns the removed ids. */
  deleteNodes(ids: readonly string[], mode: DeleteMode = 'branch'): string[] {
    const snap = this.snapshot();
    const central = snap.meta.centralNodeId;
    const targets = [...new Set(ids)].filter((id) => id !== central && snap.nodes.has(id));
    if (targets.length === 0) return [];
    return this.write(() => {
      const removed = new Set<string>();
      for (const id of targets) {
        if (removed.has(id)) continue;
        removed.add(id);
        if (mode === 'lift') this.liftChildren(id, removed);
        else for (const d of this.descendants(id)) removed.add(d.id);
      }
      const { nodes, edges } = this.fields;
      for (const id of removed) nodes.delete(id);
      const doomed: string[] = [];
      edges.forEach((entry, edgeId) => {
        const source = entry instanceof Y.Map ? entry.get('sourceId') : undefined;
        const target = entry instanceof Y.Map ? entry.get('targetId') : undefined;
        if (removed.has(source as string) || removed.has(target as string)) doomed.push(edgeId);
      });
      for (const edgeId of doomed) edges.delete(edgeId);
      for (const id of removed) this.stale(id);
      return [...removed];
    });
  }

  /** Moves the children of `id`, in order, to its parent right after it; one on its spot moves 20 right. */
  private liftChildren(id: string, removed: ReadonlySet<string>): void {
    const node = this.node(id)!;
    const parent = this.parentOf(id);
    let after = id;
    for (const child of this.childrenOf(id)) {
      const entry = this.entryOf(child.id);
      if (!entry || removed.has(child.id)) continue;
      entry.set('parentId', parent);
      entry.set('order', this.siblingKey(parent, after, null, child.id));
      entry.set('updatedAt', this.now());
      if (child.x === node.x && child.y === node.y) entry.set('x', child.x + 20);
      this.stale(child.id);
      after = child.id;
    }
  }

  /** Copies the idea and its branch (and the links inside it) under new ids; returns the new top id. */
  duplicate(id: string, offset: NodePosition = { x: 40, y: 40 }): string | undefined {
    const source = this.node(id);
    if (!source) return undefined;
    const snap = this.snapshot();
    const isCentral = id === snap.meta.centralNodeId;
    const below = this.descendants(id);
    const copyOf = (n: MapNode): NodeFields => {
      const { id: _id, parentId: _p, order: _o, createdAt: _c, updatedAt: _u, ...rest } = n;
      const fields = JSON.parse(JSON.stringify(rest)) as NodeFields;
      return { ...fields, x: n.x + offset.x, y: n.y + offset.y, pageId: null };
    };
    return this.write(() => {
      const ids = new Map<string, string>();
      const top = isCentral
        ? this.insertNode({ ...copyOf(source), title: `${source.title} (copy)`, size: 3, parentId: id })
        : this.insertNode({ ...copyOf(source), parentId: snap.parentOf.get(id) ?? null, afterId: id });
      ids.set(id, top);
      for (const n of below) {
        const parent = ids.get(snap.parentOf.get(n.id)!)!;
        ids.set(n.id, this.insertNode({ ...copyOf(n), parentId: parent, order: n.order }));
      }
      for (const edge of snap.edges.values()) {
        const s = ids.get(edge.sourceId);
        const t = ids.get(edge.targetId);
        if (s === undefined || t === undefined) continue;
        const { label, directed, strength, createdAt } = edge;
        this.insertEdge(s, t, { label, directed, strength, createdAt });
      }
      return top;
    });
  }

  // ---- links ----

  /** A new link, unless the ends are the same, missing, or already joined either way. */
  addEdge(sourceId: string, targetId: string, fields: EdgeFields = {}): string | undefined {
    const nodes = this.snapshot().nodes;
    if (sourceId === targetId || !nodes.has(sourceId) || !nodes.has(targetId)) return undefined;
    if (this.edgeBetween(sourceId, targetId)) return undefined;
    return this.write(() => this.insertEdge(sourceId, targetId, fields));
  }

  updateEdge(id: string, patch: EdgePatch, options: WriteOptions = {}): void {
    const entry = this.fields.edges.get(id);
    if (!(entry instanceof Y.Map)) return;
    const cleaned: Record<string, unknown> = { ...patch };
    if (patch.strength !== undefined) cleaned.strength = clampStrength(patch.strength);
    const changes = changedEntries(entry, cleaned, EDGE_DEFAULTS);
    if (changes.length === 0) return;
    this.write(() => {
      for (const [key, value] of changes) entry.set(key, value);
      this.stale();
    }, options);
  }

  reverseEdge(id: string): void {
    const entry = this.fields.edges.get(id);
    if (!(entry instanceof Y.Map)) return;
    this.write(() => {
      const source = entry.get('sourceId');
      entry.set('sourceId', entry.get('targetId'));
      entry.set('targetId', source);
      this.stale();
    });
  }

  deleteEdges(ids: readonly string[]): void {
    const { edges } = this.fields;
    const present = [...new Set(ids)].filter((id) => edges.has(id));
    if (present.length === 0) return;
    this.write(() => {
      for (const id of present) edges.delete(id);
      this.stale();
    });
  }

  // ---- groups ----

  addGroup(label: string, nodeIds: readonly string[] = [], colour: string | null = null): string {
    const id = newId(ID_LENGTH.idea);
    this.write(() => {
      this.fields.groups.set(
        id,
        new Y.Map<unknown>([
          ['label', label],
          ['colour', colour ?? null],
        ]),
      );
      for (const nodeId of nodeIds) {
        const entry = this.entryOf(nodeId);
        if (!entry) continue;
        entry.set('groupId', id);
        this.stale(nodeId);
      }
      this.stale();
    });
    return id;
  }

  updateGroup(id: string, patch: GroupPatch, options: WriteOptions = {}): void {
    const entry = this.fields.groups.get(id);
    if (!(entry instanceof Y.Map)) return;
    const changes = changedEntries(entry, patch, GROUP_DEFAULTS);
    if (changes.length === 0) return;
    this.write(() => {
      for (const [key, value] of changes) entry.set(key, value);
      this.stale();
    }, options);
  }

  /** Puts the ideas in the group, or in none when groupId names no group. */
  setGroup(nodeIds: readonly string[], groupId: string | null): void {
    const target = groupId && this.fields.groups.has(groupId) ? groupId : null;
    const entries = nodeIds
      .map((id) => [id, this.entryOf(id)] as const)
      .filter((pair): pair is readonly [string, Y.Map<unknown>] => !!pair[1] && (pair[1].get('groupId') ?? null) !== target);
    if (entries.length === 0) return;
    this.write(() => {
      for (const [id, entry] of entries) {
        entry.set('groupId', target);
        this.stale(id);
      }
    });
  }

  deleteGroup(id: string): void {
    const { groups, nodes } = this.fields;
    if (!groups.has(id)) return;
    this.write(() => {
      groups.delete(id);
      nodes.forEach((entry, nodeId) => {
        if (entry instanceof Y.Map && entry.get('groupId') === id) {
          entry.set('groupId', null);
          this.stale(nodeId);
        }
      });
      this.stale();
    });
  }

  // ---- map settings ----

  setLayout(layout: MapLayout): void {
    if (!(LAYOUTS as readonly string[]).includes(layout)) return;
    if (this.snapshot().meta.layout === layout) return;
    this.write(() => {
      this.fields.meta.set('layout', layout);
      this.stale();
    });
  }

  /** Quietly stores the viewport, unless it moved less than 0.5 in x and y and 0.001 in zoom. */
  setViewport(viewport: MapViewport): void {
    if (!readViewport(viewport)) return;
    const stored = this.getViewport();
    if (
      stored &&
      Math.abs(stored.x - viewport.x) < 0.5 &&
      Math.abs(stored.y - viewport.y) < 0.5 &&
      Math.abs(stored.zoom - viewport.zoom) < 0.001
    ) {
      return;
    }
    const zoom = Math.max(0.001, Math.round(viewport.zoom * 1000) / 1000);
    this.quietly(() => this.fields.view.set('viewport', { x: Math.round(viewport.x), y: Math.round(viewport.y), zoom }));
  }
}

/** The unit vector from `from` to `to`; (1, 0) when they stand on the same spot. */
function direction(from: NodePosition, to: NodePosition): [number, number] {
  const dx = to.x - from.x;
  const dy = to.y - from.y;
  const length = Math.hypot(dx, dy);
  return length > 0 ? [dx / length, dy / length] : [1, 0];
}

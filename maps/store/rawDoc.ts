import type * as Y from 'yjs';
import type { BlockJson } from '../../editor/content/types';
import { exportJSON, importJSON, parseMapJSON } from './formats';
import { MapStore } from './mapStore';
import { buildSnapshot, mapFields, preOrder, readText } from './normalise';
import type { MapNode } from '../types';

// Functions over a whole map document, used without a view: whether a document
// holds a map, copying one, the ideas that refer to a page, and the outline and
// signature that page history shows and compares.

/** Whether the document holds a map: "nmNodes" has at least one entry. */
export function hasMap(doc: Y.Doc): boolean {
  return doc.getMap('nmNodes').size > 0;
}

/** Replaces the target's map with a copy of the source's; the copy cannot be undone. */
export function copyMap(sourceDoc: Y.Doc, targetDoc: Y.Doc): void {
  const source = new MapStore(sourceDoc);
  let target: MapStore | null = null;
  try {
    target = new MapStore(targetDoc);
    importJSON(target, parseMapJSON(exportJSON(source, '')));
    target.undo.clear();
  } finally {
    source.destroy();
    target?.destroy();
  }
}

export interface MapReference {
  nodeId: string;
  /** Titles from the top-level ancestor down to the idea ("Untitled" for empty ones). */
  path: string[];
}

/** The ideas, in outline order, that link to the page. */
export function referencesTo(doc: Y.Doc, pageId: string): MapReference[] {
  return ideasWhere(doc, (node) => node.linkedPageIds.includes(pageId));
}

/** The idea whose notes page this is, with its path; null when no idea owns the page. */
export function ideaOfNotesPage(doc: Y.Doc, pageId: string): MapReference | null {
  return ideasWhere(doc, (node) => node.pageId === pageId)[0] ?? null;
}

function ideasWhere(doc: Y.Doc, test: (node: MapNode) => boolean): MapReference[] {
  const snap = buildSnapshot(mapFields(doc), 0);
  const out: MapReference[] = [];
  for (const node of preOrder(snap)) {
    if (!test(node)) continue;
    const path: string[] = [];
    let current: string | null = node.id;
    while (current !== null) {
      path.push(snap.nodes.get(current)!.title || 'Untitled');
      current = snap.parentOf.get(current) ?? null;
    }
    out.push({ nodeId: node.id, path: path.reverse() });
  }
  return out;
}

export interface OutlineLink {
  title: string;
  label: string;
}

export interface OutlineEntry {
  id: string;
  depth: number;
  title: string;
  description: string;
  pageId: string | null;
  links: OutlineLink[];
}

type Raw = Record<string, unknown>;

function rawRecords(map: Y.Map<unknown>): Map<string, Raw> {
  const out = new Map<string, Raw>();
  for (const [id, value] of Object.entries(map.toJSON() as Record<string, unknown>)) {
    out.set(id, value !== null && typeof value === 'object' && !Array.isArray(value) ? (value as Raw) : {});
  }
  return out;
}

const orderText = (value: unknown) => (typeof value === 'string' ? value : value === undefined || value === null ? '' : String(value));

/** The outline of the raw map: pre-order from the top level, then any ideas caught in a parent cycle. */
export function mapOutline(doc: Y.Doc): OutlineEntry[] {
  const { nodes: nodesMap, edges: edgesMap } = mapFields(doc);
  const nodes = rawRecords(nodesMap);
  const edges = [...rawRecords(edgesMap)]
    .map(([id, e]) => ({ id, e }))
    .sort((a, b) => (Number(a.e.createdAt) || 0) - (Number(b.e.createdAt) || 0) || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
  const keyed = [...nodes].map(([id, raw]) => ({ id, order: orderText(raw.order), raw }));
  keyed.sort((a, b) => (a.order !== b.order ? (a.order < b.order ? -1 : 1) : a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
  const children = new Map<string | null, typeof keyed>();
  for (const item of keyed) {
    const p = item.raw.parentId;
    const parent = typeof p === 'string' && nodes.has(p) ? p : null;
    let list = children.get(parent);
    if (!list) children.set(parent, (list = []));
    list.push(item);
  }
  const titleOf = (id: string) => readText(nodes.get(id)?.title) || 'Untitled';
  const linksOf = (id: string): OutlineLink[] => {
    const out: OutlineLink[] = [];
    for (const { e } of edges) {
      let other: unknown;
      if (e.sourceId === id) other = e.targetId;
      else if (e.targetId === id && !e.directed) other = e.sourceId;
      else continue;
      if (typeof other !== 'string' || !nodes.has(other) || other === id) continue;
      out.push({ title: titleOf(other), label: readText(e.label) });
    }
    return out;
  };
  const visited = new Set<string>();
  const out: OutlineEntry[] = [];
  const walk = (startId: string) => {
    const stack: [string, number][] = [[startId, 0]];
    while (stack.length > 0) {
      const [id, depth] = stack.pop()!;
      if (visited.has(id)) continue;
      visited.add(id);
      const raw = nodes.get(id)!;
      out.push({
        id,
        depth,
        title: readText(raw.title),
        description: readText(raw.description),
        pageId: typeof raw.pageId === 'string' && raw.pageId !== '' ? raw.pageId : null,
        links: linksOf(id),
      });
      const kids = children.get(id) ?? [];
      for (let i = kids.length - 1; i >= 0; i--) if (!visited.has(kids[i].id)) stack.push([kids[i].id, depth + 1]);
    }
  };
  for (const item of children.get(null) ?? []) walk(item.id);
  for (const item of keyed) if (!visited.has(item.id)) walk(item.id);
  return out;
}

const INDENT = '    ';

function textBlock(type: 'heading' | 'paragraph', text: string): BlockJson {
  const content: BlockJson[] = [{ type: 'text', text }];
  return type === 'heading' ? { type, attrs: { level: 2 }, content } : { type, content };
}

/** The outline as text blocks: page history's lines of a map document. */
export function mapOutlineBlocks(doc: Y.Doc): BlockJson[] {
  const out: BlockJson[] = [];
  for (const entry of mapOutline(doc)) {
    const deeper = INDENT.repeat(entry.depth + 1);
    out.push(textBlock(entry.depth === 0 ? 'heading' : 'paragraph', INDENT.repeat(entry.depth) + (entry.title || 'Untitled')));
    const description = entry.description.trim().replace(/\s*[\r\n]+\s*/g, ' ');
    if (description) out.push(textBlock('paragraph', deeper + description));
    for (const link of entry.links) out.push(textBlock('paragraph', `${deeper}↔ ${link.title}${link.label ? ` (${link.label})` : ''}`));
  }
  return out;
}

function sortedKeys(value: unknown): unknown {
  if (Array.isArray(value)) return value.map(sortedKeys);
  if (value !== null && typeof value === 'object') {
    const out: Record<string, unknown> = {};
    for (const key of Object.keys(value).sort()) out[key] = sortedKeys((value as Raw)[key]);
    return out;
  }
  return value;
}

/** The map's content as one text: equal for two versions that differ only in viewport and update times. */
export function mapSignature(doc: Y.Doc): string {
  const { meta, nodes, edges, groups } = mapFields(doc);
  const rawNodes = nodes.toJSON() as Record<string, unknown>;
  for (const [id, value] of Object.entries(rawNodes)) {
    // A copy: an entry stored as a plain value is handed out by reference.
    if (value !== null && typeof value === 'object' && !Array.isArray(value)) {
      const { updatedAt: _updatedAt, ...rest } = value as Raw;
      rawNodes[id] = rest;
    }
  }
  return JSON.stringify(sortedKeys({ meta: meta.toJSON(), nodes: rawNodes, edges: edges.toJSON(), groups: groups.toJSON() }));
}

import * as Y from 'yjs';
import { LAYOUTS, SCHEMA_VERSION, type MapEdge, type MapGroup, type MapLayout, type MapNode, type MapViewport } from '../types';
import type { MapStore } from './mapStore';
import { mapFields, readViewport, sortedEdges } from './normalise';

// The map file formats: the JSON export and import, and the Markdown outline;
// plus the plain text and page links of a map, read through its store.

export const JSON_FORMAT = 'tesk.neural-map';
/** The newest export version this build reads and writes. */
export const JSON_VERSION = 1;

export const NOT_A_MAP = 'This file isn’t a Neural Map export.';
export const NEWER_VERSION = 'This map was made by a newer version of the app.';
export const DAMAGED = 'The map file is damaged (no nodes).';

/** What `exportJSON` gives; the export command writes it with two-space indentation. */
export interface MapExport {
  format: typeof JSON_FORMAT;
  version: number;
  title: string;
  meta: { centralNodeId: string | null; layout: string };
  viewport: MapViewport | null;
  nodes: MapNode[];
  edges: MapEdge[];
  groups: MapGroup[];
}

/** A checked and cleaned map file, ready for `importJSON`. */
export interface ParsedMap {
  title: string;
  layout: MapLayout;
  centralNodeId: string | null;
  viewport: MapViewport | null;
  /** Objects with a string id, every other property as the file had it. */
  nodes: Record<string, unknown>[];
  /** Objects with a string id whose two ends are kept nodes. */
  edges: Record<string, unknown>[];
  /** Objects with a string id. */
  groups: Record<string, unknown>[];
}

export function exportJSON(store: MapStore, title: string): MapExport {
  const snap = store.snapshot();
  return {
    format: JSON_FORMAT,
    version: JSON_VERSION,
    title,
    meta: { centralNodeId: snap.meta.centralNodeId, layout: snap.meta.layout },
    viewport: store.getViewport() ?? null,
    nodes: store.ordered(),
    edges: sortedEdges(snap.edges.values()),
    groups: [...snap.groups.values()],
  };
}

function isObject(value: unknown): value is Record<string, unknown> {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

function withStringId(value: unknown): value is Record<string, unknown> & { id: string } {
  return isObject(value) && typeof value.id === 'string';
}

/** Checks and cleans a parsed map file; throws an Error with the message to show. */
export function parseMapJSON(value: unknown): ParsedMap {
  if (!isObject(value) || value.format !== JSON_FORMAT) throw new Error(NOT_A_MAP);
  if (typeof value.version !== 'number' || Number.isNaN(value.version) || value.version > JSON_VERSION) throw new Error(NEWER_VERSION);
  if (!Array.isArray(value.nodes) || (value.edges !== undefined && !Array.isArray(value.edges))) throw new Error(DAMAGED);
  const nodes = value.nodes.filter(withStringId);
  const ids = new Set(nodes.map((n) => n.id));
  const edges = ((value.edges ?? []) as unknown[]).filter(
    (e): e is Record<string, unknown> & { id: string } =>
      withStringId(e) && typeof e.sourceId === 'string' && typeof e.targetId === 'string' && ids.has(e.sourceId) && ids.has(e.targetId),
  );
  const groups = Array.isArray(value.groups) ? value.groups.filter(withStringId) : [];
  const meta = isObject(value.meta) ? value.meta : {};
  const layout = (LAYOUTS as readonly unknown[]).includes(meta.layout) ? (meta.layout as MapLayout) : 'free';
  const central = typeof meta.centralNodeId === 'string' && ids.has(meta.centralNodeId) ? meta.centralNodeId : (nodes[0]?.id ?? null);
  return {
    title: typeof value.title === 'string' ? value.title : 'Imported map',
    layout,
    centralNodeId: central,
    viewport: readViewport(value.viewport) ?? null,
    nodes,
    edges,
    groups,
  };
}

function entryOf(record: Record<string, unknown>): Y.Map<unknown> {
  const entry = new Y.Map<unknown>();
  for (const [key, value] of Object.entries(record)) {
    if (key === 'id' || value === undefined) continue;
    entry.set(key, value);
  }
  return entry;
}

/** Replaces the map with the parsed file in one undoable step; its viewport is then stored quietly. */
export function importJSON(store: MapStore, parsed: ParsedMap): void {
  const { meta, nodes, edges, groups } = mapFields(store.doc);
  store.transact(() => {
    nodes.clear();
    edges.clear();
    groups.clear();
    for (const group of parsed.groups) {
      groups.set(
        group.id as string,
        new Y.Map<unknown>([
          ['label', group.label ?? ''],
          ['colour', group.colour ?? null],
        ]),
      );
    }
    for (const node of parsed.nodes) nodes.set(node.id as string, entryOf(node));
    for (const edge of parsed.edges) edges.set(edge.id as string, entryOf(edge));
    meta.set('schemaVersion', SCHEMA_VERSION);
    meta.set('centralNodeId', parsed.centralNodeId);
    meta.set('layout', parsed.layout);
    store.invalidate();
  });
  if (parsed.viewport) store.setViewport(parsed.viewport);
}

const ESCAPED = /[*_`[\]]/g;

function escapeMarkdown(text: string): string {
  return text.replace(ESCAPED, (c) => `\\${c}`);
}

/** The map as a Markdown outline. */
export function exportMarkdown(store: MapStore, title: string): string {
  const snap = store.snapshot();
  const lines = [`# ${title || 'Untitled map'}`, ''];
  const edges = sortedEdges(snap.edges.values());
  const titleOf = (node: MapNode | undefined) => escapeMarkdown(node?.title || 'Untitled');
  for (const node of store.ordered()) {
    const depth = snap.depth.get(node.id) ?? 0;
    const indent = '  '.repeat(depth);
    let line = `${indent}- `;
    if (node.icon) line += `${node.icon} `;
    const text = titleOf(node);
    line += node.id === snap.meta.centralNodeId && depth === 0 ? `**${text}**` : text;
    if (node.category) line += ` _(${escapeMarkdown(node.category)})_`;
    for (const tag of node.tags) line += ` #${tag.replace(/\s+/g, '-')}`;
    lines.push(line);
    const description = node.description.trim();
    if (description) for (const part of description.split(/\r?\n/)) lines.push(`${indent}  ${part}`);
    for (const edge of edges) {
      let other: string;
      if (edge.sourceId === node.id) other = edge.targetId;
      else if (edge.targetId === node.id && !edge.directed) other = edge.sourceId;
      else continue;
      let link = `${indent}  - Linked to: ${titleOf(snap.nodes.get(other))}`;
      if (edge.label) link += ` (${escapeMarkdown(edge.label)})`;
      lines.push(link);
    }
  }
  return lines.join('\n') + '\n';
}

/** The distinct pages the ideas link to, sorted. */
export function linkedPages(store: MapStore): string[] {
  const ids = new Set<string>();
  for (const node of store.snapshot().nodes.values()) for (const id of node.linkedPageIds) ids.add(id);
  return [...ids].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
}

/** The map's text for the search index: one line per idea in outline order. */
export function plainTextOf(store: MapStore): string {
  return store
    .ordered()
    .map((n) => [n.title, n.description, n.tags.join(' '), n.category ?? ''].filter((part) => part !== '').join(' '))
    .join('\n');
}

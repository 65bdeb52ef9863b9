import type { MapStore } from '../store';
import type { MapNode } from '../types';

// What the side panels decide, apart from drawing: which panel shows, how tags
// and categories are cleaned, an idea's connections and the pages it may link.

export type PanelKind = 'link' | 'idea' | 'selection' | 'map';

/** The panel to show, in order of priority, or null when the panel is hidden. */
export function panelFor(state: { shown: boolean; mode: 'auto' | 'map'; selection: ReadonlySet<string>; edge: string | null }): PanelKind | null {
  const { shown, mode, selection, edge } = state;
  if (!shown || (mode !== 'map' && selection.size === 0 && !edge)) return null;
  if (edge) return 'link';
  if (selection.size === 1) return 'idea';
  if (selection.size > 1) return 'selection';
  return 'map';
}

/** The tags with the typed one added (trimmed, no leading "#"), or null when there is nothing new. */
export function addTag(tags: readonly string[], typed: string): string[] | null {
  const tag = typed.trim().replace(/^#+/, '').trim();
  if (!tag || tags.includes(tag)) return null;
  return [...tags, tag];
}

/** A category as stored: trimmed, empty meaning none. */
export function cleanCategory(text: string): string | null {
  const c = text.trim();
  return c ? c : null;
}

/** Titles from the top-level ancestor down to the idea, "Untitled" for empty ones. */
export function pathText(store: MapStore, id: string): string {
  return store
    .path(id)
    .map((n) => n.title || 'Untitled')
    .join(' → ');
}

export interface Connection {
  readonly edgeId: string;
  /** "→ " outgoing directed, "← " incoming directed, "" undirected. */
  readonly arrow: string;
  readonly title: string;
  readonly label: string;
}

/** The idea's links as the Idea panel lists them. */
export function connectionsOf(store: MapStore, id: string): Connection[] {
  return store.edgesOf(id).map((e) => {
    const out = e.sourceId === id;
    const other = store.node(out ? e.targetId : e.sourceId);
    return { edgeId: e.id, arrow: e.directed ? (out ? '→ ' : '← ') : '', title: other?.title || 'Untitled', label: e.label };
  });
}

/** The first 320 characters of a notes page's text, trimmed, with "…" when there is more. */
export function notesPreview(text: string): string | null {
  const head = text.slice(0, 320).trim();
  if (!head) return null;
  return text.length >= 320 ? `${head}…` : head;
}

export interface PageHit {
  readonly id: string;
  readonly kind: string | null;
}

/** The title search's first 8 hits minus the idea's notes page, pages it already links and map pages. */
export function pageChoices<P extends PageHit>(hits: readonly P[], node: Pick<MapNode, 'pageId' | 'linkedPageIds'>, mapPageId?: string): P[] {
  return hits.filter((p) => p.id !== node.pageId && p.id !== mapPageId && !node.linkedPageIds.includes(p.id) && p.kind !== 'neuralMap').slice(0, 8);
}

export const IMPORTANCE: readonly { size: 1 | 2 | 3 | 4; label: string }[] = [
  { size: 1, label: 'Minor' },
  { size: 2, label: 'Normal' },
  { size: 3, label: 'Major' },
  { size: 4, label: 'Core' },
];

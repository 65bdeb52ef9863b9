import type { MapNode, MapSnapshot } from '../types';
import type { IdeaState } from '../canvas/canvasContext';

// Map search and filter as data: which ideas match, which one is current, and
// how each idea looks on the canvas. The view holds the state; this decides.

export interface SearchState {
  readonly open: boolean;
  readonly query: string;
  readonly index: number;
}

export interface FilterState {
  readonly categories: ReadonlySet<string>;
  readonly tags: ReadonlySet<string>;
}

export const NO_SEARCH: SearchState = Object.freeze({ open: false, query: '', index: 0 });
export const NO_FILTER: FilterState = Object.freeze({ categories: new Set<string>(), tags: new Set<string>() });

export function filterActive(filter: FilterState): boolean {
  return filter.categories.size > 0 || filter.tags.size > 0;
}

/** Whether an idea passes the filter: its category is chosen, or any of its tags is. */
export function passesFilter(node: Pick<MapNode, 'category' | 'tags'>, filter: FilterState): boolean {
  if (node.category && filter.categories.has(node.category)) return true;
  return node.tags.some((t) => filter.tags.has(t));
}

export interface MapLooks {
  /** Idea id to its look; ideas not listed are plain. */
  readonly states: ReadonlyMap<string, IdeaState>;
  /** The current search match, if any. */
  readonly current: string | null;
  /** "{i + 1} of {n}", "No matches", or null without a query. */
  readonly count: string | null;
}

const PLAIN: MapLooks = Object.freeze({ states: new Map(), current: null, count: null });

/**
 * The looks of the drawn ideas. With a query: the current match (index modulo
 * the number of matches), the other matches, every other idea dimmed. Without
 * one, an active filter dims the ideas that do not pass.
 */
export function mapLooks(ideas: readonly Pick<MapNode, 'id' | 'category' | 'tags'>[], matches: readonly string[] | null, index: number, filter: FilterState): MapLooks {
  if (matches) {
    const n = matches.length;
    const current = n > 0 ? matches[((index % n) + n) % n] : null;
    const matched = new Set(matches);
    const states = new Map<string, IdeaState>();
    for (const idea of ideas) states.set(idea.id, idea.id === current ? 'current' : matched.has(idea.id) ? 'match' : 'dim');
    return { states, current, count: n > 0 ? `${matches.indexOf(current!) + 1} of ${n}` : 'No matches' };
  }
  if (!filterActive(filter)) return PLAIN;
  const states = new Map<string, IdeaState>();
  for (const idea of ideas) if (!passesFilter(idea, filter)) states.set(idea.id, 'dim');
  return { states, current: null, count: null };
}

/** The distinct categories and tags of the map, sorted, for the filter menu. */
export function filterChoices(snapshot: Pick<MapSnapshot, 'nodes'>): { categories: string[]; tags: string[] } {
  const categories = new Set<string>();
  const tags = new Set<string>();
  for (const node of snapshot.nodes.values()) {
    if (node.category) categories.add(node.category);
    for (const t of node.tags) tags.add(t);
  }
  const sort = (s: Set<string>) => [...s].sort((a, b) => a.localeCompare(b));
  return { categories: sort(categories), tags: sort(tags) };
}

/** The filter with one value ticked or unticked. */
export function toggleFilter(filter: FilterState, kind: 'categories' | 'tags', value: string): FilterState {
  const next = new Set(filter[kind]);
  if (next.has(value)) next.delete(value);
  else next.add(value);
  return { ...filter, [kind]: next };
}

import type { MapNode, MapSnapshot } from '../types';

// Missing links found by shared words and tags between ideas of different branches.

const STOP = new Set(
  'the and for with from into that this than then over under about after before between through their there which while where what when your other others also only some more most such very each both same these those being have has had are was were will would could should may might must not nor but its it’s of in on to by as at or an a is be'.split(
    ' ',
  ),
);

/** Words split on everything outside a-z, 0-9 and the Latin letters U+00C0..U+024F. */
const SPLIT = /[^a-z0-9\u00c0-\u024f]+/;

/** The keywords of an idea: long words of its title and description (plural ending removed), and "#tag" per tag. */
export function keywordsOf(node: Pick<MapNode, 'title' | 'description' | 'tags'>): string[] {
  const out: string[] = [];
  const seen = new Set<string>();
  const add = (k: string) => {
    if (!seen.has(k)) {
      seen.add(k);
      out.push(k);
    }
  };
  for (const word of `${node.title} ${node.description}`.toLowerCase().split(SPLIT)) {
    if (word.length < 5 || STOP.has(word)) continue;
    add(word.replace(/(ies|es|s)$/, ''));
  }
  for (const tag of node.tags) add(`#${tag.toLowerCase()}`);
  return out;
}

/** The branch an idea belongs to: the child of its top-level ancestor, or the idea itself at the top. */
export function branchOf(snapshot: MapSnapshot, id: string): string {
  const path: string[] = [];
  let at: string | null = id;
  while (at !== null && path.length <= snapshot.nodes.size) {
    path.push(at);
    at = snapshot.parentOf.get(at) ?? null;
  }
  return path.length >= 2 ? path[path.length - 2] : id;
}

export interface FoundLink {
  readonly source: string;
  readonly target: string;
  readonly score: number;
  readonly label: string;
}

const PAIR_LIMIT = 600;
const LINK_LIMIT = 8;

/**
 * Pairs among the first 600 ideas that share keywords across branches, best
 * first (2 per shared tag, 1 per shared word), at most 8; pairs already linked,
 * in a parent-child relation or in one branch are left out.
 */
export function findLinks(snapshot: MapSnapshot, ordered: readonly MapNode[]): FoundLink[] {
  const ideas = ordered.slice(0, PAIR_LIMIT);
  const keywords = ideas.map((n) => keywordsOf(n));
  const keySets = keywords.map((k) => new Set(k));
  const branches = ideas.map((n) => branchOf(snapshot, n.id));
  const linked = new Set<string>();
  for (const e of snapshot.edges.values()) {
    linked.add(`${e.sourceId}\n${e.targetId}`);
    linked.add(`${e.targetId}\n${e.sourceId}`);
  }
  const found: FoundLink[] = [];
  for (let i = 0; i < ideas.length; i++) {
    if (keywords[i].length === 0) continue;
    for (let j = i + 1; j < ideas.length; j++) {
      const a = ideas[i];
      const b = ideas[j];
      if (branches[i] === branches[j]) continue;
      if (snapshot.parentOf.get(a.id) === b.id || snapshot.parentOf.get(b.id) === a.id) continue;
      if (linked.has(`${a.id}\n${b.id}`)) continue;
      let score = 0;
      let first: string | null = null;
      for (const k of keywords[j]) {
        if (!keySets[i].has(k)) continue;
        score += k.startsWith('#') ? 2 : 1;
        first ??= k;
      }
      if (score > 0 && first) found.push({ source: a.id, target: b.id, score, label: first.startsWith('#') ? `shares ${first}` : 'related' });
    }
  }
  // A stable sort keeps the outline order among equal scores.
  found.sort((x, y) => y.score - x.score);
  return found.slice(0, LINK_LIMIT);
}

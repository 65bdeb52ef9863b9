import type { Positions } from '../layouts';
import type { MapStore } from '../store';
import type { Proposal } from './proposal';
import { ghostId } from './ghosts';

// Keeping and rejecting the rows of a proposal, and adding what is kept to
// the map in one undo step.

/**
 * The keys a toggle leaves rejected: rejecting an idea rejects what is proposed
 * under it (it could not be added without it) and the links that need it;
 * keeping one keeps the proposed ideas it hangs from.
 */
export function toggleRow(proposal: Proposal, rejected: ReadonlySet<string>, key: string): Set<string> {
  const next = new Set(rejected);
  const parentKey = new Map<string, string>();
  for (const n of proposal.nodes) if ('proposed' in n.parent) parentKey.set(n.key, n.parent.proposed);
  const link = proposal.links.find((l) => l.key === key);
  const proposedEnds = (l: { source: string; target: string }) => [l.source, l.target].filter((e) => e.startsWith('p:')).map((e) => e.slice(2));
  if (!next.has(key)) {
    next.add(key);
    if (link) return next;
    // Proposed parents come before their children, so one pass reaches every level.
    for (const n of proposal.nodes) if (next.has(parentKey.get(n.key) ?? '')) next.add(n.key);
    for (const l of proposal.links) if (proposedEnds(l).some((k) => next.has(k))) next.add(l.key);
    return next;
  }
  next.delete(key);
  for (const k of link ? proposedEnds(link) : [key]) for (let at: string | undefined = k; at !== undefined; at = parentKey.get(at)) next.delete(at);
  return next;
}

export interface Accepted {
  readonly ideas: readonly string[];
  readonly links: readonly string[];
}

/**
 * Adds the kept ideas (each under its existing parent or the idea made for its
 * proposed parent, skipped when that is missing) and then the kept links whose
 * two ends exist and are not linked yet, as one undo step.
 */
export function acceptProposal(store: MapStore, proposal: Proposal, rejected: ReadonlySet<string>, ghostPositions: Positions): Accepted {
  const free = store.snapshot().meta.layout === 'free';
  return store.transact(() => {
    const made = new Map<string, string>();
    const ideas: string[] = [];
    for (const n of proposal.nodes) {
      if (rejected.has(n.key)) continue;
      const parent = 'existing' in n.parent ? (store.node(n.parent.existing) ? n.parent.existing : undefined) : made.get(n.parent.proposed);
      if (!parent) continue;
      const at = free ? ghostPositions.get(ghostId(n.key)) : undefined;
      const id = store.addChild(parent, {
        title: n.title,
        description: n.description ?? '',
        tags: [...(n.tags ?? [])],
        source: proposal.fromAI ? 'ai' : 'user',
        aiUnverified: proposal.fromAI,
        ...(at ? { x: at.x, y: at.y } : {}),
      });
      if (!id) continue;
      made.set(n.key, id);
      ideas.push(id);
    }
    const links: string[] = [];
    const resolve = (end: string) => (end.startsWith('p:') ? made.get(end.slice(2)) : store.node(end) ? end : undefined);
    for (const l of proposal.links) {
      if (rejected.has(l.key)) continue;
      const a = resolve(l.source);
      const b = resolve(l.target);
      if (!a || !b || store.edgeBetween(a, b)) continue;
      const id = store.addEdge(a, b, { label: l.label ?? '' });
      if (id) links.push(id);
    }
    return { ideas, links };
  });
}

/** The message after accepting, as the toast says it. */
export function acceptedMessage(proposal: Proposal, accepted: Accepted): string {
  const n = accepted.ideas.length;
  if (n === 0) {
    const k = accepted.links.length;
    return k === 0 ? 'Nothing was added — those ideas are already linked' : `Added ${k} link${k === 1 ? '' : 's'}`;
  }
  const ideas = `${n} ${proposal.fromAI ? 'AI ' : ''}idea${n === 1 ? '' : 's'}`;
  return proposal.fromAI ? `Added ${ideas} — marked for checking` : `Added ${ideas}`;
}

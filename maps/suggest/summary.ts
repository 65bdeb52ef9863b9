import type { MapSnapshot } from '../types';
import { plural } from './proposal';

// An outline-based summary of a branch: what it covers, its parts and its links.

/** The summary text of the idea's branch, one line per part. */
export function summaryOf(snapshot: MapSnapshot, id: string): string {
  const node = snapshot.nodes.get(id);
  if (!node) return '';
  const children = snapshot.children.get(id) ?? [];
  let descendants = 0;
  const stack = [...children];
  while (stack.length > 0) {
    const n = stack.pop()!;
    descendants++;
    stack.push(...(snapshot.children.get(n.id) ?? []));
  }
  const lines: string[] = [];
  let first = `${node.title || 'This branch'} covers ${plural(descendants, 'idea')}`;
  if (children.length > 0) first += ` in ${plural(children.length, 'part')}`;
  lines.push(`${first}.`);
  for (const child of children) {
    const grand = snapshot.children.get(child.id) ?? [];
    let line = `• ${child.title}`;
    if (grand.length > 0) line += `: ${grand.slice(0, 5).map((g) => g.title).join(', ')}${grand.length > 5 ? '…' : ''}`;
    lines.push(line);
  }
  let links = 0;
  for (const e of snapshot.edges.values()) if (e.sourceId === id || e.targetId === id) links++;
  if (links > 0) lines.push(`Linked to ${plural(links, 'other idea')}.`);
  return lines.join('\n');
}

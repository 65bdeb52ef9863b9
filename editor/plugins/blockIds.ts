import { Fragment, type Node as PmNode } from 'prosemirror-model';
import { Plugin, PluginKey, type EditorState, type Transaction } from 'prosemirror-state';
import type { Mapping } from 'prosemirror-transform';
import { ID_LENGTH, newId } from '../../core/shared/newId';
import { ID_TYPES } from '../schema/attrs';
import { changedRanges, type Range } from './changedRanges';
import { followHistory } from './history';

const ID_TYPE_SET = new Set(ID_TYPES);

export const blockIdsKey = new PluginKey('blockIds');

/** A fresh block id. */
export function newBlockId(): string {
  return newId(ID_LENGTH.block);
}

function carriesId(node: PmNode): boolean {
  return ID_TYPE_SET.has(node.type.name);
}

/** A copy of a node in which every block carries a fresh id. */
export function withFreshIds(node: PmNode): PmNode {
  if (node.isText) return node;
  const children: PmNode[] = [];
  node.forEach((child) => children.push(withFreshIds(child)));
  let attrs = carriesId(node) ? { ...node.attrs, id: newBlockId() } : node.attrs;
  // A pasted copy of a mention is a mention of its own: a shared id would make two places share one reminder.
  if (node.type.name === 'mention' && typeof node.attrs.mentionId === 'string' && node.attrs.mentionId !== '') attrs = { ...attrs, mentionId: newId(ID_LENGTH.mention) };
  return node.type.create(attrs, Fragment.fromArray(children), node.marks);
}

// Copies a node, giving fresh ids to blocks without one or repeating one already seen.
function repaired(node: PmNode, seen: Set<string>): PmNode {
  if (node.isText || node.isLeaf) {
    if (!carriesId(node)) return node;
  }
  const children: PmNode[] = [];
  node.forEach((child) => children.push(repaired(child, seen)));
  let attrs = node.attrs;
  if (carriesId(node)) {
    const id = node.attrs.id as string | null;
    if (!id || seen.has(id)) attrs = { ...node.attrs, id: newBlockId() };
    seen.add(attrs.id as string);
  }
  return node.type.create(attrs, Fragment.fromArray(children), node.marks);
}

// Above this many repairs, rebuilding the affected blocks in one step beats one step per block.
const BATCH_REPAIRS = 64;

/**
 * Gives every block without an id, and every block repeating an earlier
 * block's id, a fresh one. Returns whether anything changed.
 */
export function fillAllIds(tr: Transaction): boolean {
  const seen = new Set<string>();
  const fixes: number[] = [];
  tr.doc.descendants((node, pos) => {
    if (!carriesId(node)) return;
    const id = node.attrs.id as string | null;
    if (!id || seen.has(id)) fixes.push(pos);
    else seen.add(id);
  });
  if (fixes.length === 0) return false;
  if (fixes.length <= BATCH_REPAIRS) {
    for (const pos of fixes) tr.setNodeAttribute(pos, 'id', newBlockId());
    return true;
  }
  // Rebuild the top-level blocks from the first to the last one needing a repair.
  const doc = tr.doc;
  const firstIndex = doc.resolve(fixes[0]).index(0);
  const lastIndex = doc.resolve(fixes[fixes.length - 1]).index(0);
  const kept = new Set<string>();
  let from = 0;
  doc.forEach((child, offset, index) => {
    if (index === firstIndex) from = offset;
    if (index < firstIndex || index > lastIndex) {
      child.descendants((n) => {
        if (carriesId(n) && n.attrs.id) kept.add(n.attrs.id as string);
      });
      if (carriesId(child) && child.attrs.id) kept.add(child.attrs.id as string);
    }
  });
  const rebuilt: PmNode[] = [];
  let to = from;
  for (let i = firstIndex; i <= lastIndex; i++) {
    const child = doc.child(i);
    rebuilt.push(repaired(child, kept));
    to += child.nodeSize;
  }
  tr.replaceWith(from, to, rebuilt);
  return true;
}

// A copy of a node in which the blocks without an id get one; the rest is kept as it is.
function withMissingIds(node: PmNode): PmNode {
  if (node.isText || node.isLeaf) return carriesId(node) && !node.attrs.id ? node.type.create({ ...node.attrs, id: newBlockId() }, null, node.marks) : node;
  const children: PmNode[] = [];
  let same = true;
  node.forEach((child) => {
    const next = withMissingIds(child);
    if (next !== child) same = false;
    children.push(next);
  });
  const missing = carriesId(node) && !node.attrs.id;
  if (same && !missing) return node;
  return node.type.create(missing ? { ...node.attrs, id: newBlockId() } : node.attrs, Fragment.fromArray(children), node.marks);
}

/**
 * Gives the blocks at `positions` (ascending, each without an id) fresh ids.
 * One step a block replaces the whole document each time, so content loaded
 * without ids (thousands of blocks) is rebuilt in one step instead.
 */
function fillMissingIds(tr: Transaction, positions: readonly number[]): void {
  if (positions.length <= BATCH_REPAIRS) {
    for (const pos of positions) tr.setNodeAttribute(pos, 'id', newBlockId());
    return;
  }
  const doc = tr.doc;
  const firstIndex = doc.resolve(positions[0]).index(0);
  const lastIndex = doc.resolve(positions[positions.length - 1]).index(0);
  let from = 0;
  for (let i = 0; i < firstIndex; i++) from += doc.child(i).nodeSize;
  let to = from;
  const rebuilt: PmNode[] = [];
  for (let i = firstIndex; i <= lastIndex; i++) {
    const child = doc.child(i);
    rebuilt.push(withMissingIds(child));
    to += child.nodeSize;
  }
  tr.replaceWith(from, to, rebuilt);
}

/** Calls `f` once for each node touching the ranges, which are clamped to the document. */
function eachNodeIn(doc: PmNode, ranges: readonly Range[], f: (node: PmNode, pos: number) => void): void {
  const visited = new Set<number>();
  for (const { from, to } of ranges) {
    const a = Math.max(0, Math.min(from, doc.content.size));
    const b = Math.max(a, Math.min(to, doc.content.size));
    doc.nodesBetween(a, b, (node, pos) => {
      if (visited.has(pos)) return;
      visited.add(pos);
      f(node, pos);
    });
  }
}

function idsIn(doc: PmNode, ranges: readonly Range[]): Map<string, number> {
  const counts = new Map<string, number>();
  eachNodeIn(doc, ranges, (node) => {
    if (carriesId(node) && node.attrs.id) counts.set(node.attrs.id as string, (counts.get(node.attrs.id as string) ?? 0) + 1);
  });
  return counts;
}

function findById(doc: PmNode, id: string): { node: PmNode; pos: number } | null {
  let found: { node: PmNode; pos: number } | null = null;
  doc.descendants((node, pos) => {
    if (found) return false;
    if (carriesId(node) && node.attrs.id === id) found = { node, pos };
    return undefined;
  });
  return found;
}

/**
 * After a change: blocks that entered without an id get one, and when a
 * change made two blocks share an id, the one that did not exist before gets
 * a fresh id. Typing inside a block never walks the whole document.
 */
function repairIds(trs: readonly Transaction[], oldState: EditorState, newState: EditorState): Transaction | null {
  const { ranges, mapping } = changedRanges(trs);
  if (ranges.length === 0) return null;
  const doc = newState.doc;
  const tr = newState.tr;
  let changed = false;

  // Null ids inside the touched ranges.
  const missing: number[] = [];
  eachNodeIn(doc, ranges, (node, pos) => {
    if (carriesId(node) && !node.attrs.id) missing.push(pos);
  });
  if (missing.length > 0) {
    fillMissingIds(tr, missing);
    changed = true;
  }

  // Ids that now appear more often around the change than they did before it.
  const inverse = mapping.invert();
  const oldRanges = ranges.map((r) => ({ from: inverse.map(r.from, -1), to: inverse.map(r.to, 1) }));
  const before = idsIn(oldState.doc, oldRanges);
  const after = idsIn(doc, ranges);
  const suspects = [...after].filter(([id, n]) => n > (before.get(id) ?? 0)).map(([id]) => id);
  if (suspects.length > 0) {
    const places = new Map<string, { node: PmNode; pos: number }[]>();
    const wanted = new Set(suspects);
    doc.descendants((node, pos) => {
      if (carriesId(node) && wanted.has(node.attrs.id as string)) {
        const list = places.get(node.attrs.id as string) ?? [];
        list.push({ node, pos });
        places.set(node.attrs.id as string, list);
      }
    });
    for (const [id, list] of places) {
      if (list.length < 2) continue;
      const keeper = chooseKeeper(list, findById(oldState.doc, id), mapping);
      for (const place of list) {
        if (place === keeper) continue;
        tr.setNodeAttribute(place.pos, 'id', newBlockId());
        changed = true;
      }
    }
  }
  if (!changed) return null;
  return followHistory(trs, tr.setMeta(blockIdsKey, true));
}

// Which of several blocks sharing an id is the one that existed before.
function chooseKeeper(
  list: { node: PmNode; pos: number }[],
  old: { node: PmNode; pos: number } | null,
  mapping: Mapping,
): { node: PmNode; pos: number } {
  if (old) {
    // Enter at the very start leaves an empty block before the rest: the rest is the original.
    if (old.node.content.size > 0) {
      const filled = list.filter((p) => p.node.content.size > 0);
      if (filled.length === 1 && filled.length < list.length) return filled[0];
    }
    const mapped = mapping.map(old.pos, 1);
    const same = list.find((p) => p.pos === mapped);
    if (same) return same;
  }
  return list[0];
}

/** Keeps block ids present and unique as the document changes. */
export function blockIdsPlugin(): Plugin {
  return new Plugin({
    key: blockIdsKey,
    appendTransaction: (trs, oldState, newState) => {
      if (!trs.some((tr) => tr.docChanged)) return null;
      return repairIds(trs, oldState, newState);
    },
  });
}

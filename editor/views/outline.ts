import type { Node as PmNode } from 'prosemirror-model';

/** One line of a table of contents. */
export interface TocEntry {
  /** Position of the heading (or toggle heading) in the document. */
  pos: number;
  level: number;
  text: string;
}

// Blocks are immutable and shared between versions of a document, so a block's
// headings are found once: a keystroke then costs a look-up a top-level block.
const headingsOf = new WeakMap<PmNode, readonly TocEntry[]>();

/** The headings in one top-level block, with positions from the block's start. */
function blockHeadings(block: PmNode): readonly TocEntry[] {
  const hit = headingsOf.get(block);
  if (hit) return hit;
  const out: TocEntry[] = [];
  const visit = (node: PmNode, pos: number): boolean => {
    if (node.type.name === 'heading') {
      out.push({ pos, level: Number(node.attrs.level) || 1, text: node.textContent });
      return false;
    }
    if (node.type.name === 'details') {
      const level = Number(node.attrs.level) || 0;
      if (level > 0) out.push({ pos, level, text: node.firstChild?.textContent ?? '' });
      return true;
    }
    return node.isBlock && !node.isTextblock && !node.isAtom;
  };
  if (visit(block, 0)) block.descendants((node, pos) => visit(node, pos + 1));
  headingsOf.set(block, out);
  return out;
}

/**
 * The headings of a document in order: every heading and every toggle with a
 * level (by its summary). Only containers are walked, never into text.
 */
export function tocEntries(doc: PmNode): TocEntry[] {
  const out: TocEntry[] = [];
  doc.forEach((block, offset) => {
    for (const entry of blockHeadings(block)) out.push(offset === 0 ? entry : { ...entry, pos: entry.pos + offset });
  });
  return out;
}

/** Whether two lists of entries draw the same (positions aside, which only clicks read). */
export function sameEntries(a: readonly TocEntry[], b: readonly TocEntry[]): boolean {
  return a.length === b.length && a.every((e, i) => e.level === b[i].level && e.text === b[i].text);
}

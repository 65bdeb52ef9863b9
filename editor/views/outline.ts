import type { Node as PmNode } from 'prosemirror-model';

/** One line of a table of contents. */
export interface TocEntry {
  /** Position of the heading (or toggle heading) in the document. */
  pos: number;
  level: number;
  text: string;
}

/**
 * The headings of a document in order: every heading and every toggle with a
 * level (by its summary). Only containers are walked, never into text.
 */
export function tocEntries(doc: PmNode): TocEntry[] {
  const out: TocEntry[] = [];
  doc.descendants((node, pos) => {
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
  });
  return out;
}

/** Whether two lists of entries draw the same (positions aside, which only clicks read). */
export function sameEntries(a: readonly TocEntry[], b: readonly TocEntry[]): boolean {
  return a.length === b.length && a.every((e, i) => e.level === b[i].level && e.text === b[i].text);
}

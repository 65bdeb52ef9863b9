import type { Transaction } from 'prosemirror-state';
import { Mapping } from 'prosemirror-transform';

/** A span of positions in a document. */
export interface Range {
  from: number;
  to: number;
}

/**
 * The ranges of the last document that the transactions touched, with the
 * mapping from the first document to it. Plugins that look only here keep the
 * cost of a keystroke independent of the page's length.
 */
export function changedRanges(trs: readonly Transaction[]): { ranges: Range[]; mapping: Mapping } {
  let ranges: Range[] = [];
  const mapping = new Mapping();
  for (const tr of trs) {
    for (const map of tr.mapping.maps) {
      ranges = ranges.map((r) => ({ from: map.map(r.from, -1), to: map.map(r.to, 1) }));
      map.forEach((_oldStart, _oldEnd, newStart, newEnd) => ranges.push({ from: newStart, to: newEnd }));
      mapping.appendMap(map);
    }
  }
  return { ranges, mapping };
}

import type { TextLine } from './lines';

/** One line of a comparison: kept, removed from the old lines or added in the new ones. */
export interface DiffLine {
  readonly op: 'same' | 'del' | 'add';
  readonly type: string;
  readonly text: string;
}

/** Above this many table cells the diff falls back to common prefix and suffix. */
export const DIFF_CELL_LIMIT = 4_000_000;

const equal = (x: TextLine, y: TextLine) => x.type === y.type && x.text === y.text;
const line = (op: DiffLine['op'], { type, text }: TextLine): DiffLine => ({ op, type, text });

/**
 * Line diff of two texts: a longest-common-subsequence walk that puts
 * deletions before additions; inputs too large for the table get the common
 * prefix and suffix with everything between replaced.
 */
export function diffLines(a: readonly TextLine[], b: readonly TextLine[]): DiffLine[] {
  const n = a.length;
  const m = b.length;
  if (n * m > DIFF_CELL_LIMIT) return prefixSuffixDiff(a, b);
  const width = m + 1;
  // Cell (i, j): length of the longest common subsequence of a[i..] and b[j..].
  const table = new Uint32Array((n + 1) * width);
  for (let i = n - 1; i >= 0; i--) {
    for (let j = m - 1; j >= 0; j--) {
      table[i * width + j] = equal(a[i], b[j]) ? table[(i + 1) * width + j + 1] + 1 : Math.max(table[(i + 1) * width + j], table[i * width + j + 1]);
    }
  }
  const out: DiffLine[] = [];
  let i = 0;
  let j = 0;
  while (i < n && j < m) {
    if (equal(a[i], b[j])) {
      out.push(line('same', a[i]));
      i++;
      j++;
    } else if (table[(i + 1) * width + j] >= table[i * width + j + 1]) {
      out.push(line('del', a[i++]));
    } else {
      out.push(line('add', b[j++]));
    }
  }
  while (i < n) out.push(line('del', a[i++]));
  while (j < m) out.push(line('add', b[j++]));
  return out;
}

function prefixSuffixDiff(a: readonly TextLine[], b: readonly TextLine[]): DiffLine[] {
  let start = 0;
  while (start < a.length && start < b.length && equal(a[start], b[start])) start++;
  let endA = a.length;
  let endB = b.length;
  while (endA > start && endB > start && equal(a[endA - 1], b[endB - 1])) {
    endA--;
    endB--;
  }
  const out: DiffLine[] = [];
  for (let i = 0; i < start; i++) out.push(line('same', a[i]));
  for (let i = start; i < endA; i++) out.push(line('del', a[i]));
  for (let j = start; j < endB; j++) out.push(line('add', b[j]));
  for (let i = endA; i < a.length; i++) out.push(line('same', a[i]));
  return out;
}

import type { MapSnapshot } from '../types';
import { computeLayout } from './computeLayout';
import type { Positions } from './separate';
import { estimateSize, type MapSize } from './size';

// One layout computation as plain data, so the page and the layout worker run
// exactly the same function on the same input and get the same positions.

export interface LayoutJob {
  readonly snapshot: MapSnapshot;
  readonly layout: string;
  /** Measured card sizes by idea id; ideas not listed are estimated from their text. */
  readonly sizes: ReadonlyMap<string, MapSize>;
}

/** The positions of a job, as `computeLayout` gives them with the job's sizes. */
export function runLayoutJob(job: LayoutJob): Positions {
  return computeLayout(job.snapshot, job.layout, { sizeOf: (node) => job.sizes.get(node.id) ?? estimateSize(node) });
}

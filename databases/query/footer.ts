import type { AggregationId, Database, Row, View } from '../model/types';
import { aggregate, type Aggregate } from '../compute/aggregate';
import type { ValueComputer } from './computerLike';

/** The table footer: each shown property's calculation over the rows shown (none when "none"). */
export function footerAggregates(
  database: Database,
  view: View,
  rows: readonly Row[],
  computer: ValueComputer,
): Record<string, Aggregate & { readonly fn: AggregationId }> {
  const out: Record<string, Aggregate & { fn: AggregationId }> = {};
  for (const id of ['title', ...view.visible]) {
    const fn = view.calcs[id] ?? 'none';
    if (fn === 'none') continue;
    const property = database.properties.find((p) => p.id === id);
    if (!property) continue;
    out[id] = { fn, ...aggregate(fn, rows.map((r) => computer.value(r, property))) };
  }
  return out;
}

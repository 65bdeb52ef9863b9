import type { AggregationId, Database, Row, View } from '../model/types';
import { aggregate, type Aggregate } from '../compute/aggregate';
import type { ValueComputer } from './computerLike';

export type FooterAggregates = Readonly<Record<string, Aggregate & { readonly fn: AggregationId }>>;

const memos = new WeakMap<ValueComputer, WeakMap<View, { database: Database; rows: readonly Row[]; result: FooterAggregates }>>();

/**
 * The table footer: each shown property's calculation over the rows shown (none
 * when "none"). Redrawn within one version, the same records give the remembered result.
 */
export function footerAggregates(database: Database, view: View, rows: readonly Row[], computer: ValueComputer): FooterAggregates {
  let memo = memos.get(computer);
  if (!memo) {
    memo = new WeakMap();
    memos.set(computer, memo);
  }
  const known = memo.get(view);
  if (known && known.database === database && known.rows === rows) return known.result;
  const result = computeFooter(database, view, rows, computer);
  memo.set(view, { database, rows, result });
  return result;
}

function computeFooter(database: Database, view: View, rows: readonly Row[], computer: ValueComputer): FooterAggregates {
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

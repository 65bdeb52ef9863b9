import type { Database, Property, Row, View } from '../model/types';
import type { TypedValue } from '../values/typed';
import type { ValueComputer } from './computerLike';

// Values that are a function of the row and the property record alone, so equal
// records give equal values in any version.
const SELF_CONTAINED = new Set<Property['type']>([
  'title', 'text', 'url', 'email', 'phone', 'number', 'checkbox', 'unique_id', 'button', 'created_time',
  'last_edited_time', 'select', 'status', 'multi_select', 'date', 'files',
]);

/** What a query read through the computer while it ran. */
export interface QueryReads {
  /** Whether it read the clock (relative dates). */
  readonly clock: boolean;
  /** Properties whose values depend on more than their row (formulas, rollups, relations, people), each with the rows it was read over. */
  readonly outside: ReadonlyMap<Property, readonly Row[]>;
}

/**
 * Wraps a computer to note what a query reads, so its result can be kept past
 * the computer's version for as long as those reads still hold. The query says
 * which rows each stage reads over (all, then the filtered, then the shown), so
 * a property read only to sort is checked over the shown rows alone.
 */
export class ReadTracker implements ValueComputer {
  private clock = false;
  private readonly outside = new Map<Property, readonly Row[]>();
  private stage: readonly Row[] = [];
  // Views ask for one property many times in a row: skip the map for a repeat.
  private last: Property | null = null;

  constructor(private readonly inner: ValueComputer) {}

  get now(): number {
    this.clock = true;
    return this.inner.now;
  }

  /** The rows the next reads are made over; each stage's rows are among the last stage's. */
  over(rows: readonly Row[]): void {
    this.stage = rows;
    this.last = null;
  }

  value(row: Row, property: Property): TypedValue {
    if (property !== this.last) {
      this.last = property;
      if (!SELF_CONTAINED.has(property.type) && !this.outside.has(property)) this.outside.set(property, this.stage);
    }
    return this.inner.value(row, property);
  }

  reads(): QueryReads {
    return { clock: this.clock, outside: this.outside };
  }
}

/** A query result kept across versions, with what it needs to still hold. */
export interface KeptQuery<T> {
  readonly database: Database;
  readonly rows: readonly Row[];
  readonly search: string;
  readonly me: string | undefined;
  /** The clock it read, or null when it read none. */
  readonly now: number | null;
  /** For each outside property read, the rows it was read over and their values then. */
  readonly values: ReadonlyMap<Property, { readonly rows: readonly Row[]; readonly values: readonly TypedValue[] }>;
  readonly result: T;
}

/** Whether two typed values are the same in every field a query could read (stricter than value equality). */
export function sameValue(a: TypedValue, b: TypedValue): boolean {
  if (a === b) return true;
  if (typeof a === 'number' && typeof b === 'number') return Number.isNaN(a) && Number.isNaN(b);
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  if (Array.isArray(a) || Array.isArray(b)) {
    if (!Array.isArray(a) || !Array.isArray(b) || a.length !== b.length) return false;
    for (let i = 0; i < a.length; i++) if (!sameValue(a[i] as TypedValue, b[i] as TypedValue)) return false;
    return true;
  }
  const x = a as unknown as Record<string, unknown>;
  const y = b as unknown as Record<string, unknown>;
  const keys = Object.keys(x);
  return keys.length === Object.keys(y).length && keys.every((k) => x[k] === y[k]);
}

/** Takes what a query read, with the values it must find again to be reused. */
export function keepQuery<T>(
  key: Omit<KeptQuery<T>, 'now' | 'values' | 'result'>,
  reads: QueryReads,
  computer: ValueComputer,
  result: T,
): KeptQuery<T> {
  const values = new Map<Property, { rows: readonly Row[]; values: TypedValue[] }>();
  for (const [property, rows] of reads.outside) values.set(property, { rows, values: rows.map((row) => computer.value(row, property)) });
  return { ...key, now: reads.clock ? computer.now : null, values, result };
}

/**
 * Whether a kept query still answers: the same database and view records, the
 * same rows list, options and clock, and every outside value it read unchanged
 * in the new computer. Records are immutable, so "the same" is identity.
 */
export function queryHolds(
  kept: KeptQuery<unknown>,
  key: Omit<KeptQuery<unknown>, 'now' | 'values' | 'result'>,
  computer: ValueComputer,
): boolean {
  if (kept.database !== key.database || kept.rows !== key.rows || kept.search !== key.search || kept.me !== key.me) return false;
  if (kept.now !== null && kept.now !== computer.now) return false;
  // Each stage of the query ran over rows fixed by the stage before, so equal reads give an equal result.
  for (const [property, { rows, values }] of kept.values) {
    for (let i = 0; i < rows.length; i++) if (!sameValue(values[i], computer.value(rows[i], property))) return false;
  }
  return true;
}

// Held by the rows list they ran over: when the store lets that list go (a
// change in the database, a closed workspace), its kept queries go with it.
const kept = new WeakMap<readonly Row[], Map<string, { view: View; viewText: string; query: KeptQuery<unknown> }>>();

/**
 * The last query of a view of a database over these rows, when its view record
 * is the same (by identity, or by value for a record read afresh).
 */
export function keptQuery(database: Database, view: View, rows: readonly Row[]): KeptQuery<unknown> | undefined {
  const entry = kept.get(rows)?.get(`${database.id}\n${view.id}`);
  if (!entry) return undefined;
  if (entry.view !== view) {
    if (entry.viewText !== JSON.stringify(view)) return undefined;
    entry.view = view;
  }
  return entry.query;
}

/** Keeps the last query of a view over a rows list. */
export function keep(database: Database, view: View, rows: readonly Row[], query: KeptQuery<unknown>): void {
  let views = kept.get(rows);
  if (!views) kept.set(rows, (views = new Map()));
  views.set(`${database.id}\n${view.id}`, { view, viewText: JSON.stringify(view), query });
}

import type { Database, Person, Row } from '../model/types';

/**
 * What the value computer reads: rows, databases and people, and the clock.
 * `DatabaseStore` satisfies it; tests feed plain records.
 */
export interface DatabaseReader {
  row(id: string): Row | null | undefined;
  database(id: string): Database | null | undefined;
  person(id: string): Person | null | undefined;
  now(): number;
}

/** A reader over plain records, for tests, tools and benchmarks. */
export function plainReader(
  databases: readonly Database[],
  rows: readonly Row[],
  options: { now?: number; people?: readonly Person[] } = {},
): DatabaseReader {
  const byDb = new Map(databases.map((d) => [d.id, d]));
  const byRow = new Map(rows.map((r) => [r.id, r]));
  const people = new Map((options.people ?? []).map((p) => [p.id, p]));
  const now = options.now ?? Date.now();
  return {
    row: (id) => byRow.get(id),
    database: (id) => byDb.get(id),
    person: (id) => people.get(id) ?? (id === 'me' ? { id: 'me', name: 'You' } : undefined),
    now: () => now,
  };
}

import type { Database, Row } from '../model/types';
import type { DatabaseReader } from './reader';

/**
 * What a computed cell read beyond its own row and database: other rows (null
 * for ids that named nothing), other databases, and whether it read the clock.
 * Records are immutable, so "unchanged" is "the same object".
 */
export class Deps {
  readonly rows = new Map<string, Row | null>();
  readonly databases = new Map<string, Database | null>();
  clock = false;

  /** Takes in what another cell read, leaving out the reader's own row. */
  add(other: Deps, own: Row): void {
    for (const [id, row] of other.rows) if (row !== own) this.rows.set(id, row);
    for (const [id, db] of other.databases) this.databases.set(id, db);
    if (other.clock) this.clock = true;
  }
}

/** Whether everything a cell read is still the same in the reader's version. */
export function isStillValid(deps: Deps, reader: DatabaseReader): boolean {
  if (deps.clock) return false;
  for (const [id, row] of deps.rows) if ((reader.row(id) ?? null) !== row) return false;
  for (const [id, db] of deps.databases) if ((reader.database(id) ?? null) !== db) return false;
  return true;
}

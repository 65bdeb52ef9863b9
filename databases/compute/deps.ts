import type { Database, Row } from '../model/types';
import type { DatabaseReader } from './reader';

/**
 * What a computed cell read beyond its own row and database: other rows, ids
 * that named no row, other databases, and whether it read something that can
 * change without any record changing (the clock, people's names). Records are
 * immutable, so "unchanged" is "the same object". Arrays rather than sets: they
 * are cheap to fill on every computation, and repeats only cost a check.
 */
export class Deps {
  readonly rows: Row[] = [];
  readonly missing: string[] = [];
  readonly databases: Database[] = [];
  readonly missingDatabases: string[] = [];
  /** The clock or people's names were read: never valid in another version. */
  clock = false;

  /** Takes in what another cell read, leaving out the reader's own row. */
  add(other: Deps, own: Row): void {
    for (const row of other.rows) if (row !== own) this.rows.push(row);
    for (const id of other.missing) this.missing.push(id);
    for (const db of other.databases) this.databases.push(db);
    for (const id of other.missingDatabases) this.missingDatabases.push(id);
    if (other.clock) this.clock = true;
  }
}

/** Whether everything a cell read is still the same in the reader's version. */
export function isStillValid(deps: Deps, reader: DatabaseReader): boolean {
  if (deps.clock) return false;
  for (const row of deps.rows) if (reader.row(row.id) !== row) return false;
  for (const id of deps.missing) if (reader.row(id)) return false;
  for (const db of deps.databases) if (reader.database(db.id) !== db) return false;
  for (const id of deps.missingDatabases) if (reader.database(id)) return false;
  return true;
}

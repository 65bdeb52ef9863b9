import type { Database, Row } from '../model/types';
import type { DatabaseReader } from './reader';

/**
 * What a computed cell read beyond its own row and database: other rows, ids
 * that named no row, other databases, and whether it read something that can
 * change without any record changing (the clock, people's names). Records are
 * immutable, so "unchanged" is "the same object". Lists are made only when
 * needed and may repeat: they are filled on every computation, checked rarely.
 */
export class Deps {
  rows: Row[] | null = null;
  missing: string[] | null = null;
  databases: Database[] | null = null;
  missingDatabases: string[] | null = null;
  /** The clock or people's names were read: never valid in another version. */
  clock = false;

  row(row: Row): void {
    (this.rows ??= []).push(row);
  }

  missingRow(id: string): void {
    (this.missing ??= []).push(id);
  }

  database(db: Database): void {
    (this.databases ??= []).push(db);
  }

  missingDatabase(id: string): void {
    (this.missingDatabases ??= []).push(id);
  }

  /** Takes in what another cell read, leaving out the reader's own row. */
  add(other: Deps, own: Row): void {
    if (other.rows) {
      // A first list is copied at its exact length: cells keep their lists for the computer's life.
      if (this.rows === null) this.rows = other.rows.filter((row) => row !== own);
      else for (const row of other.rows) if (row !== own) this.rows.push(row);
    }
    if (other.missing) for (const id of other.missing) this.missingRow(id);
    if (other.databases) for (const db of other.databases) this.database(db);
    if (other.missingDatabases) for (const id of other.missingDatabases) this.missingDatabase(id);
    if (other.clock) this.clock = true;
  }
}

/** Whether everything a cell read is still the same in the reader's version. */
export function isStillValid(deps: Deps, reader: DatabaseReader): boolean {
  if (deps.clock) return false;
  if (deps.rows) for (const row of deps.rows) if (reader.row(row.id) !== row) return false;
  if (deps.missing) for (const id of deps.missing) if (reader.row(id)) return false;
  if (deps.databases) for (const db of deps.databases) if (reader.database(db.id) !== db) return false;
  if (deps.missingDatabases) for (const id of deps.missingDatabases) if (reader.database(id)) return false;
  return true;
}

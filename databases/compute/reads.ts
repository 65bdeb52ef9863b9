import type { Database, Row } from '../model/types';
import type { DatabaseReader } from './reader';

/** A database id that named no database when a cell was computed. */
export class MissingDatabase {
  constructor(readonly id: string) {}
}

/**
 * One thing a computed cell read beyond its own row and database: another row,
 * another database, or an id that named no row (a string) or no database.
 */
export type Read = Row | Database | string | MissingDatabase;

/** The cell read the clock or people's names: it never holds in another version. */
export const CLOCK = Symbol('reads the clock');

/**
 * What a cell read: nothing (null), a list of reads, or the clock. Lists are
 * exact-length, may repeat an entry, and are shared between cells that read the
 * same things (a formula reading only a rollup keeps the rollup's own list).
 */
export type Reads = readonly Read[] | typeof CLOCK | null;

const isRow = (read: Row | Database): read is Row => 'databaseId' in read;

/** Whether everything a cell read is still the same in the reader's version. Records are immutable, so "the same" is "the same object". */
export function stillValid(reads: Reads, reader: DatabaseReader): boolean {
  if (reads === null) return true;
  if (reads === CLOCK) return false;
  for (const read of reads) {
    if (typeof read === 'string') {
      if (reader.row(read)) return false;
    } else if (read instanceof MissingDatabase) {
      if (reader.database(read.id)) return false;
    } else if (isRow(read)) {
      if (reader.row(read.id) !== read) return false;
    } else if (reader.database(read.id) !== read) {
      return false;
    }
  }
  return true;
}

/**
 * Collects what one cell reads while it computes. One collector serves many
 * cells in turn, so computing a cell allocates only its final exact-length list,
 * and nothing when it read nothing new or only what one inner cell read.
 */
export class ReadCollector {
  private list: Read[] = [];
  private count = 0;
  // One inner cell's list taken whole, until something else is read.
  private inherited: readonly Read[] | null = null;
  private clock = false;

  reset(): void {
    this.count = 0;
    this.inherited = null;
    this.clock = false;
  }

  add(read: Read): void {
    if (this.inherited) this.spill();
    if (this.count < this.list.length) this.list[this.count] = read;
    else this.list.push(read);
    this.count++;
  }

  readClock(): void {
    this.clock = true;
  }

  /** Takes in what an inner cell read. */
  addAll(reads: Reads): void {
    if (reads === null) return;
    if (reads === CLOCK) {
      this.clock = true;
      return;
    }
    if (this.count === 0 && this.inherited === null) {
      this.inherited = reads;
      return;
    }
    for (const read of reads) this.add(read);
  }

  /** What the cell read, to keep with it. */
  finish(): Reads {
    if (this.clock) return CLOCK;
    if (this.inherited) return this.inherited;
    return this.count === 0 ? null : this.list.slice(0, this.count);
  }

  /** Drops references to records kept from earlier cells. */
  clear(): void {
    this.reset();
    this.list = [];
  }

  private spill(): void {
    const inherited = this.inherited!;
    this.inherited = null;
    for (const read of inherited) this.add(read);
  }
}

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
 * Reads that a row's cell made through a relation, kept once for every cell of
 * a column instead of as a list per cell (see links.ts).
 */
export interface LinkedReads {
  /** Adds what the cell of `row` read, leaving out `own`. */
  expand(row: Row, own: Row | null, add: (read: Read) => void): void;
}

/**
 * What a cell read: nothing (null), a list of reads, the clock, or the reads
 * through a relation. Lists are exact-length, may repeat an entry, and are
 * shared between cells that read the same things (a formula reading only a
 * rollup of its own row keeps the rollup's own reads).
 */
export type Reads = readonly Read[] | typeof CLOCK | LinkedReads | null;

const isRow = (read: Row | Database): read is Row => 'databaseId' in read;

/** Whether one read is still the same in the reader's version. Records are immutable, so "the same" is "the same object". */
export function readHolds(read: Read, reader: DatabaseReader): boolean {
  if (typeof read === 'string') return !reader.row(read);
  if (read instanceof MissingDatabase) return !reader.database(read.id);
  if (isRow(read)) return reader.row(read.id) === read;
  return reader.database(read.id) === read;
}

/** Whether everything in a list of reads is still the same in the reader's version. */
export function stillValid(reads: readonly Read[] | null, reader: DatabaseReader): boolean {
  if (reads === null) return true;
  for (const read of reads) if (!readHolds(read, reader)) return false;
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
  // One inner cell's reads taken whole (through a relation only for this same row), until something else is read.
  private inherited: readonly Read[] | LinkedReads | null = null;
  private clock = false;
  private own: Row | null = null;
  private readonly push = (read: Read) => this.add(read);

  /** Starts collecting for a cell of `own`. */
  reset(own: Row | null): void {
    this.own = own;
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

  /** Takes in what an inner cell, of `row`, read. */
  addAll(reads: Reads, row: Row): void {
    if (reads === null) return;
    if (reads === CLOCK) {
      this.clock = true;
      return;
    }
    const list = Array.isArray(reads) ? (reads as readonly Read[]) : null;
    // Reads through a relation mean "what this row names": whole only for the same row.
    if (this.count === 0 && this.inherited === null && (list !== null || row === this.own)) {
      this.inherited = list ?? (reads as LinkedReads);
      return;
    }
    if (list) for (const read of list) this.add(read);
    else (reads as LinkedReads).expand(row, this.own, this.push);
  }

  /** What the cell read, to keep with it. */
  finish(): Reads {
    if (this.clock) return CLOCK;
    if (this.inherited) return this.inherited;
    return this.count === 0 ? null : this.list.slice(0, this.count);
  }

  private spill(): void {
    const inherited = this.inherited!;
    this.inherited = null;
    if (Array.isArray(inherited)) for (const read of inherited as readonly Read[]) this.add(read);
    else (inherited as LinkedReads).expand(this.own!, this.own, this.push);
  }
}

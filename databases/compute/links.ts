import type { Property, Row } from '../model/types';
import type { TypedValue } from '../values/typed';
import { typedValue, type ValueSource } from '../values/typedValue';
import type { DatabaseReader } from './reader';
import { readHolds, type LinkedReads, type Read } from './reads';

/**
 * The rows one rollup column's relation names, for one version, with the value
 * of a stored target property read off each: every linked row is looked up and
 * read once however many rows link to it. It is also what every cell of the
 * column read: the rows its own row's relation names, and the target database,
 * so no cell keeps a list of its own.
 */
export class Links implements LinkedReads {
  private readonly index = new Map<string, number>();
  private readonly rows: Row[] = [];
  private readonly values: TypedValue[] = [];
  /** The same column's links in the next version, once a cell has been taken over onto them. */
  next: Links | null = null;

  constructor(
    /** The rollup property, whose column these links serve. */
    readonly rollup: Property,
    readonly relationId: string,
    private readonly target: Property,
    /** What finding the target read beyond the row's own database: its record, or its missing id. */
    readonly read: Read | null,
    private readonly lookUp: (id: string) => Row | null,
    private readonly source: ValueSource,
  ) {}

  /** The place of an id's linked row, looked up on first use; -1 when the id names no row. */
  place(id: string): number {
    let at = this.index.get(id);
    if (at === undefined) {
      const linked = this.lookUp(id);
      at = -1;
      if (linked) {
        at = this.rows.push(linked) - 1;
        this.values.push(typedValue(linked, this.target, this.source));
      }
      this.index.set(id, at);
    }
    return at;
  }

  /** The linked row of an id, or null when it names none. */
  row(id: string): Row | null {
    const at = this.place(id);
    return at < 0 ? null : this.rows[at];
  }

  /** The target value of the linked row at a place. */
  valueAt(at: number): TypedValue {
    return this.values[at];
  }

  expand(row: Row, own: Row | null, add: (read: Read) => void): void {
    if (this.read !== null) add(this.read);
    const ids = row.values[this.relationId];
    if (!Array.isArray(ids)) return;
    for (const id of ids) {
      if (typeof id !== 'string') continue;
      const linked = this.row(id);
      if (linked !== own) add(linked ?? id);
    }
  }

  /**
   * Whether the cell of `row` computed through `old` (the last version's links of
   * the same column) read the same rows as it would here.
   */
  holds(old: Links, row: Row, reader: DatabaseReader): boolean {
    if (old.read !== null && !readHolds(old.read, reader)) return false;
    const ids = row.values[old.relationId];
    if (!Array.isArray(ids)) return true;
    for (const id of ids) {
      if (typeof id !== 'string') continue;
      const then = old.index.get(id);
      if (then === undefined) return false;
      if (this.row(id) !== (then < 0 ? null : old.rows[then])) return false;
    }
    return true;
  }
}

import type { Row } from '../model/types';
import type { EvalEnv } from '../formula/evaluate';
import type { FormulaError } from '../formula/errors';
import type { TypedValue } from '../values/typed';
import type { Column, Table } from './cells';
import { ReadCollector } from './reads';

/** What a frame reads through: the value computer. */
export interface FrameOwner {
  readonly now: number;
  byName(rowId: string, name: string): TypedValue | undefined;
}

/**
 * The cell being computed: what its formula reads through, and what collects
 * the reads. One frame per level of nesting, reused cell after cell.
 */
export class Frame implements EvalEnv {
  row!: Row;
  table!: Table;
  column!: Column;
  slot = 0;
  /** An error the cell must show once it ends (a cycle found through it). */
  error: FormulaError | null = null;
  readonly reads = new ReadCollector();

  constructor(private readonly computer: FrameOwner) {}

  begin(row: Row, table: Table, column: Column, slot: number): void {
    this.row = row;
    this.table = table;
    this.column = column;
    this.slot = slot;
    this.error = null;
    this.reads.reset(row);
  }

  get rowId(): string {
    return this.row.id;
  }

  get now(): number {
    return this.computer.now;
  }

  prop(rowId: string, name: string): TypedValue | undefined {
    return this.computer.byName(rowId, name);
  }

  readNow(): void {
    this.reads.readClock();
  }
}

import type { Database, Property, Row } from '../model/types';
import type { CompiledFormula } from '../formula/compile';
import type { FormulaError } from '../formula/errors';
import type { TypedValue } from '../values/typed';
import { CLOCK, type Reads } from './reads';

// What a slot holds: the low bits say where its value is, one bit says it read the clock.
const UNSET = 0;
const COMPUTING = 1;
const NULL = 2;
const TRUE = 3;
const FALSE = 4;
const NUMBER = 5;
const OTHER = 6;
const ERROR = 7;
const KIND = 0x0f;
const READS_CLOCK = 0x10;

/**
 * The cells of one property over the rows of one database, for one version, in
 * compact form: a byte of state a row, numbers in a typed array, other values
 * (and errors) in a plain list, what each cell read in a list made only when
 * some cell read something. No object is made per cell.
 */
export class Column {
  /** The compiled formula, once a cell of the column has needed it. */
  compiled: CompiledFormula | null = null;
  /** How a rollup column reads its relation, once resolved. */
  plan: unknown = null;
  /** Values shared by every cell that holds the same stored value, by its text. */
  shared: Map<string, TypedValue> | null = null;
  private state = new Uint8Array(8);
  private numbers: Float64Array | null = null;
  private values: (TypedValue | FormulaError)[] | null = null;
  // What every cell read while they all read the same (a rollup's links, or nothing); a list once they differ.
  private commonReads: Reads = null;
  private reads: Reads[] | null = null;

  constructor(
    readonly property: Property,
    /** The previous version's column of the same property record, for carrying cells over. */
    public previous: Column | null,
  ) {}

  isSet(slot: number): boolean {
    return slot < this.state.length && this.state[slot] !== UNSET;
  }

  isComputing(slot: number): boolean {
    return slot < this.state.length && this.state[slot] === COMPUTING;
  }

  /** Whether the cell holds a result another version may take over. */
  carries(slot: number, isPathError: (error: FormulaError) => boolean): boolean {
    if (slot >= this.state.length) return false;
    const state = this.state[slot];
    const kind = state & KIND;
    if (kind === UNSET || kind === COMPUTING || state & READS_CLOCK) return false;
    return kind !== ERROR || !isPathError(this.values![slot] as FormulaError);
  }

  startComputing(slot: number): void {
    this.grow(slot);
    this.state[slot] = COMPUTING;
  }

  forget(slot: number): void {
    if (slot < this.state.length) this.state[slot] = UNSET;
  }

  setValue(slot: number, value: TypedValue, reads: Reads): void {
    this.grow(slot);
    let kind: number;
    if (value === null) kind = NULL;
    else if (value === true) kind = TRUE;
    else if (value === false) kind = FALSE;
    else if (typeof value === 'number') {
      kind = NUMBER;
      this.numbersFor()[slot] = value;
    } else {
      kind = OTHER;
      this.put(slot, value);
    }
    this.state[slot] = kind | this.keepReads(slot, reads);
  }

  setError(slot: number, error: FormulaError, reads: Reads): void {
    this.grow(slot);
    this.put(slot, error);
    this.state[slot] = ERROR | this.keepReads(slot, reads);
  }

  /** Takes over a cell of another column (the previous version's), with what it read as it now stands. */
  copyFrom(slot: number, other: Column, from: number, reads: Reads): void {
    const state = other.state[from];
    this.grow(slot);
    const kind = state & KIND;
    if (kind === NUMBER) this.numbersFor()[slot] = other.numbers![from];
    else if (kind === OTHER || kind === ERROR) this.put(slot, other.values![from]);
    this.state[slot] = kind | this.keepReads(slot, reads);
  }

  /** The value of a set cell; null when it holds an error. */
  value(slot: number): TypedValue {
    switch (this.state[slot] & KIND) {
      case TRUE:
        return true;
      case FALSE:
        return false;
      case NUMBER:
        return this.numbers![slot];
      case OTHER:
        return this.values![slot] as TypedValue;
      default:
        return null;
    }
  }

  error(slot: number): FormulaError | null {
    return slot < this.state.length && (this.state[slot] & KIND) === ERROR ? (this.values![slot] as FormulaError) : null;
  }

  readsAt(slot: number): Reads {
    if (this.state[slot] & READS_CLOCK) return CLOCK;
    if (this.reads === null) return this.commonReads;
    return slot < this.reads.length ? this.reads[slot] : null;
  }

  private keepReads(slot: number, reads: Reads): number {
    if (reads === CLOCK) return READS_CLOCK;
    if (this.reads === null) {
      if (reads === this.commonReads) return 0;
      if (this.commonReads === null && !this.anySet(slot)) {
        this.commonReads = reads;
        return 0;
      }
      this.reads = this.spreadReads();
    }
    const list = this.reads;
    while (list.length <= slot) list.push(null);
    list[slot] = reads;
    return 0;
  }

  // Whether a cell other than `slot` already holds a result.
  private anySet(slot: number): boolean {
    for (let i = 0; i < this.state.length; i++) if (i !== slot && (this.state[i] & KIND) > COMPUTING) return true;
    return false;
  }

  // The common reads written out for every cell that holds a result.
  private spreadReads(): Reads[] {
    const list: Reads[] = [];
    for (let i = 0; i < this.state.length; i++) list.push((this.state[i] & KIND) > COMPUTING ? this.commonReads : null);
    this.commonReads = null;
    return list;
  }

  private put(slot: number, value: TypedValue | FormulaError): void {
    const list = (this.values ??= []);
    while (list.length <= slot) list.push(null);
    list[slot] = value;
  }

  private grow(slot: number): void {
    if (slot < this.state.length) return;
    let size = this.state.length * 2;
    while (size <= slot) size *= 2;
    const state = new Uint8Array(size);
    state.set(this.state);
    this.state = state;
    if (this.numbers) {
      const numbers = new Float64Array(size);
      numbers.set(this.numbers);
      this.numbers = numbers;
    }
  }

  // Made on the first number, at the state's length: a column of text never holds one.
  private numbersFor(): Float64Array {
    return (this.numbers ??= new Float64Array(this.state.length));
  }
}

/**
 * The rows of one database seen by one computer, each given a slot, and the
 * columns of cells kept for them. Slots are per row record: a changed row is a
 * new record and gets a new slot.
 */
export class Table {
  private readonly slots = new Map<Row, number>();
  private readonly columns = new Map<string, Column>();
  private readonly names = new Map<string, Property | null>();

  constructor(
    readonly id: string,
    readonly database: Database | null,
    /** The previous version's table, when its database record is this one. */
    public previous: Table | null,
  ) {}

  /** Lets go of the previous version, so versions do not pile up behind each other. */
  detach(): void {
    this.previous = null;
    for (const column of this.columns.values()) column.previous = null;
  }

  slotOf(row: Row): number {
    let slot = this.slots.get(row);
    if (slot === undefined) {
      slot = this.slots.size;
      this.slots.set(row, slot);
    }
    return slot;
  }

  /** The slot a row had, if it was seen. */
  knownSlot(row: Row): number | undefined {
    return this.slots.get(row);
  }

  /**
   * The column of a property, by id: a record passed again, or a copy of it, finds
   * the same cells. The first record seen is the one computed with.
   */
  column(property: Property): Column {
    let column = this.columns.get(property.id);
    if (!column) {
      // Cells carry over only from a column of the very same property record.
      const old = this.previous?.columns.get(property.id);
      column = new Column(property, old && old.property === property ? old : null);
      this.columns.set(property.id, column);
    }
    return column;
  }

  /** A property of this table's database by name, remembered per name. */
  named(name: string, find: (properties: readonly Property[], name: string) => Property | undefined): Property | null {
    let property = this.names.get(name);
    if (property === undefined) {
      property = this.database ? (find(this.database.properties, name) ?? null) : null;
      this.names.set(name, property);
    }
    return property;
  }
}

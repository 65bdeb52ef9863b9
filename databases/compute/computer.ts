import type { Database, Person, Property, Row } from '../model/types';
import type { RowComputer } from '../model/computer';
import { findByName } from '../formula/check';
import { compile, type CompiledFormula } from '../formula/compile';
import { FormulaError } from '../formula/errors';
import { evaluate } from '../formula/program';
import { propertyInfos } from '../formula/infos';
import { idList } from '../values/stored';
import type { TypedValue } from '../values/typed';
import { storedDateTyped, typedValue, type ValueSource } from '../values/typedValue';
import { rollupValue } from './aggregate';
import { Column, Table } from './cells';
import { Frame } from './frame';
import { Links } from './links';
import { MissingDatabase, stillValid, type Read, type Reads } from './reads';
import type { DatabaseReader } from './reader';

export const CYCLE_MESSAGE = 'This formula depends on itself';
export const CHAIN_MESSAGE = 'This formula reads through too many other formulas';

/**
 * How many formulas and rollups may be computing inside one another. Long
 * relation chains stop here with an error instead of exhausting the stack.
 */
export const MAX_CHAIN = 64;

/**
 * Errors that every formula being computed along the path must show: a cycle,
 * or a chain too long to follow.
 */
export class PathError extends FormulaError {}

const NOWHERE = { from: 0, to: 0 };

// Two comparisons: cheaper than a set lookup on every cell.
const isComputed = (type: Property['type']) => type === 'formula' || type === 'rollup';

// Values that depend on nothing but the row and the property record.
const ROW_ONLY = new Set<Property['type']>(['select', 'status', 'multi_select', 'date', 'files']);

const CHEAP = new Set<Property['type']>([
  'title', 'text', 'url', 'email', 'phone', 'number', 'checkbox', 'unique_id', 'button', 'created_time', 'last_edited_time',
]);

const isPathError = (error: FormulaError) => error instanceof PathError;

const NOT_LOOKED_UP = -2;

/** A stored date's typed value: rows holding the same stored date share one (it is immutable). */
function sharedDate(column: Column, raw: unknown): TypedValue {
  if (typeof raw !== 'object' || raw === null) return null;
  const { start, end } = raw as { start?: unknown; end?: unknown };
  // Anything but a string start reads as no date, and an end that is not a string as no end.
  if (typeof start !== 'string') return null;
  const key = typeof end === 'string' ? `${start}/${end}` : start;
  const shared = (column.shared ??= new Map());
  let value = shared.get(key);
  if (value === undefined) {
    value = storedDateTyped(raw);
    shared.set(key, value);
  }
  return value;
}

/** How a rollup column reads: resolved once per column, the same for every row. */
interface RollupPlan {
  readonly relation: Property | null;
  readonly target: Property | null;
  /** What resolving it read beyond the row's own database: the target database, or its missing id. */
  readonly read: Read | null;
  /** For a stored target read off the row: the linked rows, each looked up and read once. */
  readonly links: Links | null;
}

/**
 * Computes the typed value of any property of any row, for one workspace version:
 * stored values become typed values, formulas are evaluated, relations followed
 * and rollups aggregated. Every result and error is kept for the computer's life,
 * so each cell is computed at most once however often views ask. Cells are kept
 * compact, per database and property (see cells.ts), not as an object each.
 *
 * A computer may be made from the previous version's: a formula or rollup cell
 * whose row, database and every row it read are unchanged (the same immutable
 * records) is taken over instead of computed again, so one edit does not cost a
 * full recomputation. Cells that read the clock are always computed afresh.
 */
export class FormulaComputer implements RowComputer {
  readonly now: number;
  private readonly tables = new Map<string, Table>();
  private readonly frames: Frame[] = [];
  private depth = 0;
  private frame: Frame | null = null;
  private readonly compiled = new Map<Database, Map<Property, CompiledFormula>>();
  private previous: FormulaComputer | null;
  private readonly tracked: ValueSource;
  private readonly cachedReader: DatabaseReader;
  // One version never changes, so each row and database is looked up once.
  private readonly rowCache = new Map<string, Row | null>();
  private readonly databaseCache = new Map<string, Database | null>();
  // The row asked about last and its place: views and formulas ask for several cells of one row in turn.
  private lastRow: Row | null = null;
  private lastTable: Table | null = null;
  private lastSlot = 0;
  // Its slot in the last version's table: -1 for none, NOT_LOOKED_UP until needed.
  private lastOldSlot = NOT_LOOKED_UP;
  // The last check of a row's links from the last version, and its answer.
  private heldRow: Row | null = null;
  private heldLinks: Links | null = null;
  private held: Reads | undefined = undefined;

  constructor(
    readonly source: DatabaseReader,
    previous: FormulaComputer | null = null,
  ) {
    this.now = source.now();
    // Only one version back is kept, so old computers can be collected.
    if (previous) {
      previous.previous = null;
      // Nor what it remembered of the version before it.
      previous.heldRow = null;
      previous.heldLinks = null;
      previous.held = undefined;
      for (const table of previous.tables.values()) table.detach();
    }
    this.previous = previous;
    this.cachedReader = {
      row: (id: string) => this.lookUpRow(id),
      database: (id: string) => this.lookUpDatabase(id),
      person: (id: string) => source.person(id),
      now: () => this.now,
    };
    this.tracked = {
      row: (id: string) => this.readRow(id),
      person: (id: string): Person | null | undefined => source.person(id),
    };
  }

  /** The typed value of a cell; null when it has an error. */
  value(row: Row, property: Property): TypedValue {
    if (!isComputed(property.type)) return this.storedValue(row, property);
    const table = this.locate(row);
    const slot = this.lastSlot;
    const column = table.column(property);
    this.ensure(table, column, row, slot);
    if (this.frame) this.noteRead(table, column, row, slot);
    return column.value(slot);
  }

  /** The error of a cell (computing it when needed), or null. */
  error(row: Row, property: Property): FormulaError | null {
    if (!isComputed(property.type)) return null;
    const table = this.locate(row);
    const slot = this.lastSlot;
    const column = table.column(property);
    try {
      this.ensure(table, column, row, slot);
    } catch (e) {
      if (e instanceof FormulaError) return e;
      throw e;
    }
    return column.error(slot);
  }

  /** A property of a row by name (exact, else ignoring case); undefined when either is missing. */
  byName(rowId: string, name: string): TypedValue | undefined {
    const frame = this.frame;
    const own = frame?.row;
    let table: Table;
    let row: Row | null;
    if (own && own.id === rowId) {
      row = own;
      table = frame.table;
    } else {
      row = this.readRow(rowId);
      if (!row) return undefined;
      // Read through readDatabase so the cell being computed notes it.
      this.readDatabase(row.databaseId);
      table = this.tableOf(row.databaseId);
    }
    if (!table.database) return undefined;
    const property = table.named(name, findByName);
    return property ? this.value(row, property) : undefined;
  }

  /** The existing rows a relation value names, in its order. */
  related(row: Row, relation: Property): Row[] {
    const out: Row[] = [];
    for (const id of idList(row.values[relation.id])) {
      const linked = this.readRow(id);
      if (linked) out.push(linked);
    }
    return out;
  }

  /** A rollup cell: the related rows' values of the target property, shown or aggregated. */
  rollup(row: Row, property: Property): TypedValue {
    return this.rollupIn(this.locate(row).column(property), row, property);
  }

  private rollupIn(column: Column, row: Row, property: Property): TypedValue {
    const plan = (column.plan ??= this.planRollup(row, property)) as RollupPlan;
    const frame = this.frame;
    const { relation, target, links } = plan;
    // The links stand for what the cell read; otherwise each read is noted as it is made.
    if (frame) {
      if (links) frame.reads.addAll(links, row);
      else if (plan.read !== null) frame.reads.add(plan.read);
    }
    if (!relation) throw new FormulaError('Choose a relation for this rollup', NOWHERE);
    if (!target) throw new FormulaError('Choose a property to roll up', NOWHERE);
    const fn = property.rollup!.fn;
    const values: TypedValue[] = [];
    const ids = row.values[relation.id];
    if (Array.isArray(ids)) {
      for (const id of ids) {
        if (typeof id !== 'string') continue;
        if (links) {
          const at = links.place(id);
          if (at >= 0) values.push(links.valueAt(at));
        } else {
          const linked = this.readRow(id);
          if (linked) values.push(this.value(linked, target));
        }
      }
    }
    return rollupValue(fn, values);
  }

  /** The compiled formula of a formula property, shared by every row of its database. */
  formulaOf(database: Database, property: Property): CompiledFormula {
    let byProperty = this.compiled.get(database);
    if (!byProperty) {
      byProperty = new Map();
      this.compiled.set(database, byProperty);
    }
    let compiled = byProperty.get(property);
    if (!compiled) {
      compiled = compile(property.formula?.expression ?? '', propertyInfos(database));
      byProperty.set(property, compiled);
    }
    return compiled;
  }

  // ---- internals ----

  /** The table of a row's database, with the row's slot in lastSlot. */
  private locate(row: Row): Table {
    if (row === this.lastRow) return this.lastTable!;
    let table = this.lastTable;
    if (table === null || table.id !== row.databaseId) table = this.tableOf(row.databaseId);
    this.lastRow = row;
    this.lastTable = table;
    this.lastSlot = table.slotOf(row);
    this.lastOldSlot = NOT_LOOKED_UP;
    return table;
  }

  /** The slot a row had in the last version's table, or -1. */
  private oldSlot(table: Table, row: Row): number {
    if (row !== this.lastRow) return table.previous?.knownSlot(row) ?? -1;
    if (this.lastOldSlot === NOT_LOOKED_UP) this.lastOldSlot = table.previous?.knownSlot(row) ?? -1;
    return this.lastOldSlot;
  }

  private tableOf(databaseId: string): Table {
    let table = this.tables.get(databaseId);
    if (!table) {
      const database = this.lookUpDatabase(databaseId);
      // Cells carry over only from a table of the very same database record.
      const old = this.previous?.tables.get(databaseId);
      table = new Table(databaseId, database, old && old.database === database ? old : null);
      this.tables.set(databaseId, table);
    }
    return table;
  }

  private storedValue(row: Row, property: Property): TypedValue {
    const frame = this.frame;
    if (frame && row !== frame.row) frame.reads.add(row);
    // Reading these off the row is cheaper than looking them up in a cache.
    if (CHEAP.has(property.type)) return typedValue(row, property, this.source);
    // Relations and people read other records: inside a formula the rows a relation names are its dependencies.
    if (property.type === 'relation' && frame) return typedValue(row, property, this.tracked);
    const rowOnly = ROW_ONLY.has(property.type);
    // People's names live outside the workspace records, so a cell reading them is never carried over.
    if (!rowOnly && frame) frame.reads.readClock();
    const table = this.locate(row);
    const slot = this.lastSlot;
    const column = table.column(property);
    if (column.isSet(slot)) return column.value(slot);
    // Row-only values are a pure function of two immutable records: the last version's is taken over.
    const old = rowOnly ? column.previous : null;
    const from = old ? this.oldSlot(table, row) : -1;
    if (from >= 0 && old!.isSet(from)) column.copyFrom(slot, old!, from, null);
    else column.setValue(slot, property.type === 'date' ? sharedDate(column, row.values[property.id]) : typedValue(row, property, this.cachedReader), null);
    return column.value(slot);
  }

  private readonly lookUpRowFn = (id: string) => this.lookUpRow(id);

  private lookUpRow(id: string): Row | null {
    let row = this.rowCache.get(id);
    if (row === undefined) {
      row = this.source.row(id) ?? null;
      this.rowCache.set(id, row);
    }
    return row;
  }

  private lookUpDatabase(id: string): Database | null {
    let database = this.databaseCache.get(id);
    if (database === undefined) {
      database = this.source.database(id) ?? null;
      this.databaseCache.set(id, database);
    }
    return database;
  }

  private readRow(id: string): Row | null {
    const row = this.lookUpRow(id);
    const frame = this.frame;
    if (frame && row !== frame.row) frame.reads.add(row ?? id);
    return row;
  }

  private readDatabase(id: string): Database | null {
    const database = this.lookUpDatabase(id);
    const frame = this.frame;
    if (frame && database !== frame.table.database) frame.reads.add(database ?? new MissingDatabase(id));
    return database;
  }

  /** Adds what a cell read to the cell being computed around it. */
  private noteRead(table: Table, column: Column, row: Row, slot: number): void {
    const frame = this.frame!;
    if (row !== frame.row) frame.reads.add(row);
    if (table.database !== frame.table.database && table.database) frame.reads.add(table.database);
    frame.reads.addAll(column.readsAt(slot), row);
  }

  private planRollup(row: Row, property: Property): RollupPlan {
    const config = property.rollup;
    const database = this.lookUpDatabase(row.databaseId);
    const relation = database?.properties.find((p) => p.id === config?.relationPropertyId);
    if (!config || !relation || relation.type !== 'relation') return { relation: null, target: null, read: null, links: null };
    const targetId = relation.relation?.databaseId ?? '';
    const targetDb = this.lookUpDatabase(targetId);
    const target = targetDb?.properties.find((p) => p.id === config.targetPropertyId) ?? null;
    const read = targetDb === database ? null : (targetDb ?? new MissingDatabase(targetId));
    const links = target && CHEAP.has(target.type) ? new Links(property, relation.id, target, read, this.lookUpRowFn, this.source) : null;
    return { relation, target, read, links };
  }

  /** This version's links of a rollup column of the row's table, when it has them. */
  private linksOf(table: Table, rollup: Property, row: Row): Links | null {
    const column = table.column(rollup);
    if (column.property.type !== 'rollup') return null;
    return ((column.plan ??= this.planRollup(row, column.property)) as RollupPlan).links;
  }

  /** Whether a cell of the last version still holds; gives what it read as kept here, else undefined. */
  private heldReads(table: Table, row: Row, reads: Reads): Reads | undefined {
    if (reads instanceof Links) {
      // A rollup and the formulas over it share its links: the row is checked once.
      if (row === this.heldRow && reads === this.heldLinks) return this.held;
      // Taken over onto this version's links, so the last version's can go.
      const current = (reads.next ??= this.linksOf(table, reads.rollup, row));
      this.heldRow = row;
      this.heldLinks = reads;
      this.held = current && current.holds(reads, row, this.cachedReader) ? current : undefined;
      return this.held;
    }
    return stillValid(reads as readonly Read[] | null, this.cachedReader) ? reads : undefined;
  }

  /** Makes sure a cell is set: taken over from the last version or computed. */
  private ensure(table: Table, column: Column, row: Row, slot: number): void {
    if (column.isSet(slot)) {
      if (column.isComputing(slot)) throw this.pathFailure(column, slot, CYCLE_MESSAGE);
      return;
    }
    const old = column.previous;
    if (old) {
      const from = this.oldSlot(table, row);
      const held = from >= 0 && old.carries(from, isPathError) ? this.heldReads(table, row, old.readsAt(from)) : undefined;
      if (held !== undefined) {
        column.copyFrom(slot, old, from, held);
        return;
      }
    }
    if (this.depth >= MAX_CHAIN) throw this.pathFailure(column, slot, CHAIN_MESSAGE);
    this.compute(table, column, row, slot);
  }

  /** Records a path error for the cell and hands it back to be raised. */
  private pathFailure(column: Column, slot: number, message: string): PathError {
    const error = new PathError(message, NOWHERE);
    if (column.isComputing(slot)) {
      // The cell found on the path keeps the error once its own computation ends.
      for (let i = this.depth - 1; i >= 0; i--) {
        const frame = this.frames[i];
        if (frame.column === column && frame.slot === slot) {
          frame.error ??= error;
          break;
        }
      }
    } else {
      column.setError(slot, error, null);
    }
    return error;
  }

  private compute(table: Table, column: Column, row: Row, slot: number): void {
    const outer = this.frame;
    const frame = (this.frames[this.depth] ??= new Frame(this));
    frame.begin(row, table, column, slot);
    column.startComputing(slot);
    this.frame = frame;
    this.depth++;
    let value: TypedValue = null;
    let rethrow = false;
    try {
      value = this.evaluate(frame);
    } catch (thrown) {
      // A stack overflow deep in a chain is the same failure as a chain too long.
      const overflow = thrown instanceof RangeError && /call stack/i.test(thrown.message);
      const failure = overflow ? new PathError(CHAIN_MESSAGE, NOWHERE) : thrown;
      if (!(failure instanceof FormulaError)) {
        column.forget(slot);
        throw failure;
      }
      frame.error ??= failure;
      rethrow = failure instanceof PathError && this.depth > 1;
    } finally {
      this.frame = outer;
      this.depth--;
    }
    const reads = frame.reads.finish();
    const error = frame.error;
    if (error) column.setError(slot, error, reads);
    else column.setValue(slot, value, reads);
    if (rethrow) throw error;
  }

  private evaluate(frame: Frame): TypedValue {
    const { row, table, column } = frame;
    const property = column.property;
    if (property.type === 'rollup') return this.rollupIn(column, row, property);
    if (!table.database) return null;
    const compiled = (column.compiled ??= this.formulaOf(table.database, property));
    if (compiled.errors.length > 0 || !compiled.ast) throw compiled.errors[0];
    return evaluate(compiled.ast, frame);
  }
}

/**
 * Makes the full computer for a store (plugged in with `DatabaseStore.useComputer`).
 * Each computer is made from the one before, so unchanged cells carry over.
 */
export function formulaComputerFactory(reader: DatabaseReader): () => FormulaComputer {
  let last: FormulaComputer | null = null;
  return () => {
    last = new FormulaComputer(reader, last);
    return last;
  };
}

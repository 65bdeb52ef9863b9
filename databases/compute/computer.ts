import type { Database, Person, Property, Row } from '../model/types';
import type { RowComputer } from '../model/computer';
import { findByName } from '../formula/check';
import { compile, type CompiledFormula } from '../formula/compile';
import { FormulaError } from '../formula/errors';
import type { EvalEnv } from '../formula/evaluate';
import { evaluate } from '../formula/program';
import { propertyInfos } from '../formula/infos';
import { valueText } from '../values/compare';
import { idList } from '../values/stored';
import type { TypedValue } from '../values/typed';
import { typedValue, type ValueSource } from '../values/typedValue';
import { aggregateValue } from './aggregate';
import { Deps, isStillValid } from './deps';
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
const ROW_VALUES = new WeakMap<Property, WeakMap<Row, TypedValue>>();

const CHEAP = new Set<Property['type']>([
  'title', 'text', 'url', 'email', 'phone', 'number', 'checkbox', 'unique_id', 'button', 'created_time', 'last_edited_time',
]);

/**
 * A computed cell with what it read, so a later version can tell whether it
 * still holds. While it is being computed it is also the frame that collects
 * what it reads, and `computing` marks it (a second visit is a cycle).
 */
class Entry implements EvalEnv {
  value: TypedValue = null;
  error: FormulaError | null = null;
  /** null when the cell read nothing beyond its own row and database. */
  deps: Deps | null = null;
  computing = true;

  constructor(
    readonly row: Row,
    readonly property: Property,
    readonly database: Database | null,
    private readonly computer: FormulaComputer | null,
  ) {}

  // The cell is also what its formula reads through, so no object is made per evaluation.
  get rowId(): string {
    return this.row.id;
  }

  get now(): number {
    return this.computer?.now ?? 0;
  }

  prop(rowId: string, name: string): TypedValue | undefined {
    return this.computer?.byName(rowId, name);
  }

  readNow(): void {
    (this.deps ??= new Deps()).clock = true;
  }
}

/**
 * Computes the typed value of any property of any row, for one workspace version:
 * stored values become typed values, formulas are evaluated, relations followed
 * and rollups aggregated. Every result and error is kept for the computer's life,
 * so each cell is computed at most once however often views ask.
 *
 * A computer may be made from the previous version's: a formula or rollup cell
 * whose row, database and every row it read are unchanged (the same immutable
 * records) is taken over instead of computed again, so one edit does not cost a
 * full recomputation. Cells that read the clock are always computed afresh.
 */
export class FormulaComputer implements RowComputer {
  readonly now: number;
  // Property id, then the row record: within one version each row is one object,
  // and identity lookups are cheaper than hashing ids.
  private readonly stored = new Map<string, Map<Row, TypedValue>>();
  private readonly computed = new Map<string, Map<Row, Entry>>();
  private depth = 0;
  private frame: Entry | null = null;
  private readonly compiled = new Map<Database, Map<Property, CompiledFormula>>();
  private readonly propsByName = new WeakMap<Database, Map<string, Property | null>>();
  private previous: FormulaComputer | null;
  private readonly tracked: ValueSource;
  private readonly cachedReader: DatabaseReader;
  // One version never changes, so each row and database is looked up once.
  private readonly rowCache = new Map<string, Row | null>();
  private readonly databaseCache = new Map<string, Database | null>();

  constructor(
    readonly source: DatabaseReader,
    previous: FormulaComputer | null = null,
  ) {
    this.now = source.now();
    // Only one version back is kept, so old computers can be collected.
    if (previous) previous.previous = null;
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
    const entry = this.entry(row, property);
    this.noteRead(entry);
    return entry.value;
  }

  /** The error of a cell (computing it when needed), or null. */
  error(row: Row, property: Property): FormulaError | null {
    if (!isComputed(property.type)) return null;
    try {
      return this.entry(row, property).error;
    } catch (e) {
      if (e instanceof FormulaError) return e;
      throw e;
    }
  }

  /** A property of a row by name (exact, else ignoring case); undefined when either is missing. */
  byName(rowId: string, name: string): TypedValue | undefined {
    const own = this.frame?.row;
    const row = own && own.id === rowId ? own : this.readRow(rowId);
    if (!row) return undefined;
    const database = own && own === row ? this.frame!.database : this.readDatabase(row.databaseId);
    if (!database) return undefined;
    const property = this.propertyNamed(database, name);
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
    const config = property.rollup;
    const database = this.readDatabase(row.databaseId);
    const relation = database?.properties.find((p) => p.id === config?.relationPropertyId);
    if (!config || !relation || relation.type !== 'relation') {
      throw new FormulaError('Choose a relation for this rollup', NOWHERE);
    }
    const targetDb = this.readDatabase(relation.relation?.databaseId ?? '');
    const target = targetDb?.properties.find((p) => p.id === config.targetPropertyId);
    if (!target) throw new FormulaError('Choose a property to roll up', NOWHERE);
    const values: TypedValue[] = [];
    const ids = row.values[relation.id];
    if (Array.isArray(ids)) {
      const cheap = CHEAP.has(target.type);
      for (const id of ids) {
        if (typeof id !== 'string') continue;
        const linked = this.readRow(id);
        if (!linked) continue;
        // readRow has noted the row, so a plain stored value is read off it directly.
        values.push(cheap ? typedValue(linked, target, this.source) : this.value(linked, target));
      }
    }
    if (config.fn === 'show_original' || config.fn === 'show_unique') {
      const flat: TypedValue[] = [];
      for (const v of values) {
        if (Array.isArray(v)) for (const el of v as readonly TypedValue[]) flat.push(el);
        else if (v !== null) flat.push(v);
      }
      if (config.fn === 'show_original') return flat;
      const seen = new Set<string>();
      return flat.filter((v) => {
        const text = valueText(v);
        if (seen.has(text)) return false;
        seen.add(text);
        return true;
      });
    }
    return aggregateValue(config.fn, values);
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

  private storedValue(row: Row, property: Property): TypedValue {
    if (this.frame && row !== this.frame.row) this.dependOn(row);
    // Reading these off the row is cheaper than looking them up in a cache.
    if (CHEAP.has(property.type)) return typedValue(row, property, this.source);
    if (ROW_ONLY.has(property.type)) {
      // A pure function of two immutable records: shared by every version.
      let byRow = ROW_VALUES.get(property);
      if (!byRow) {
        byRow = new WeakMap();
        ROW_VALUES.set(property, byRow);
      }
      const known = byRow.get(row);
      if (known !== undefined || byRow.has(row)) return known as TypedValue;
      const v = typedValue(row, property, this.source);
      byRow.set(row, v);
      return v;
    }
    // Relations and people read other records: cached for this version only,
    // and inside a formula the rows a relation names are its dependencies.
    if (property.type === 'relation' && this.frame) return typedValue(row, property, this.tracked);
    // People's names live outside the workspace records, so a cell reading them is never carried over.
    if (this.frame) (this.frame.deps ??= new Deps()).clock = true;
    let column = this.stored.get(property.id);
    if (!column) {
      column = new Map();
      this.stored.set(property.id, column);
    }
    const cached = column.get(row);
    if (cached !== undefined || column.has(row)) return cached as TypedValue;
    const v = typedValue(row, property, this.cachedReader);
    column.set(row, v);
    return v;
  }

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
    if (frame && row !== frame.row) {
      const deps = (frame.deps ??= new Deps());
      if (row) deps.row(row);
      else deps.missingRow(id);
    }
    return row;
  }

  private readDatabase(id: string): Database | null {
    const database = this.lookUpDatabase(id);
    const frame = this.frame;
    if (frame && database !== frame.database) {
      const deps = (frame.deps ??= new Deps());
      if (database) deps.database(database);
      else deps.missingDatabase(id);
    }
    return database;
  }

  private dependOn(row: Row): void {
    const frame = this.frame;
    if (frame && row !== frame.row) (frame.deps ??= new Deps()).row(row);
  }

  /** Adds what a cell read to the cell being computed around it. */
  private noteRead(entry: Entry): void {
    const frame = this.frame;
    if (!frame) return;
    if (entry.row !== frame.row) this.dependOn(entry.row);
    if (entry.database !== frame.database && entry.database) {
      (frame.deps ??= new Deps()).database(entry.database);
    }
    if (entry.deps) (frame.deps ??= new Deps()).add(entry.deps, frame.row);
  }

  private propertyNamed(database: Database, name: string): Property | null {
    let names = this.propsByName.get(database);
    if (!names) {
      names = new Map();
      this.propsByName.set(database, names);
    }
    let property = names.get(name);
    if (property === undefined) {
      property = findByName(database.properties, name) ?? null;
      names.set(name, property);
    }
    return property;
  }

  private column(property: Property): Map<Row, Entry> {
    let column = this.computed.get(property.id);
    if (!column) {
      column = new Map();
      this.computed.set(property.id, column);
    }
    return column;
  }

  private entry(row: Row, property: Property): Entry {
    const column = this.column(property);
    const cached = column.get(row);
    if (cached?.computing) throw this.pathFailure(column, row, property, CYCLE_MESSAGE);
    if (cached) return cached;
    const carried = this.carriedOver(row, property);
    if (carried) {
      column.set(row, carried);
      return carried;
    }
    if (this.depth >= MAX_CHAIN) throw this.pathFailure(column, row, property, CHAIN_MESSAGE);
    return this.computeEntry(column, row, property);
  }

  /** Records a path error for the cell and hands it back to be raised. */
  private pathFailure(column: Map<Row, Entry>, row: Row, property: Property, message: string): PathError {
    const error = new PathError(message, NOWHERE);
    const current = column.get(row);
    if (current?.computing) {
      // The cell found on the path keeps the error once its own computation ends.
      current.error ??= error;
    } else {
      const failed = new Entry(row, property, null, null);
      failed.error = error;
      failed.computing = false;
      column.set(row, failed);
    }
    return error;
  }

  private computeEntry(column: Map<Row, Entry>, row: Row, property: Property): Entry {
    const outer = this.frame;
    const entry = new Entry(row, property, this.lookUpDatabase(row.databaseId), this);
    column.set(row, entry);
    this.frame = entry;
    this.depth++;
    let value: TypedValue = null;
    let rethrow = false;
    try {
      value = this.compute(entry);
    } catch (thrown) {
      // A stack overflow deep in a chain is the same failure as a chain too long.
      const overflow = thrown instanceof RangeError && /call stack/i.test(thrown.message);
      const failure = overflow ? new PathError(CHAIN_MESSAGE, NOWHERE) : thrown;
      if (!(failure instanceof FormulaError)) {
        column.delete(row);
        throw failure;
      }
      entry.error ??= failure;
      rethrow = failure instanceof PathError && this.depth > 1;
    } finally {
      this.frame = outer;
      this.depth--;
      entry.computing = false;
    }
    if (entry.error === null) entry.value = value;
    if (rethrow) throw entry.error;
    return entry;
  }

  /** The previous version's cell, when nothing it read has changed. */
  private carriedOver(row: Row, property: Property): Entry | null {
    const previous = this.previous;
    if (!previous) return null;
    const old = previous.computed.get(property.id)?.get(row);
    if (!old || old.computing || old.row !== row || old.property !== property) return null;
    if (old.error instanceof PathError) return null;
    if (this.lookUpDatabase(row.databaseId) !== old.database) return null;
    return old.deps === null || isStillValid(old.deps, this.cachedReader) ? old : null;
  }

  private compute(entry: Entry): TypedValue {
    const { row, property, database } = entry;
    if (property.type === 'rollup') return this.rollup(row, property);
    if (!database) return null;
    const compiled = this.formulaOf(database, property);
    if (compiled.errors.length > 0 || !compiled.ast) throw compiled.errors[0];
    return evaluate(compiled.ast, entry);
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

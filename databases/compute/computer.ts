import type { Database, Property, Row } from '../model/types';
import type { RowComputer } from '../model/computer';
import { findByName } from '../formula/check';
import { compile, type CompiledFormula } from '../formula/compile';
import { FormulaError } from '../formula/errors';
import { evaluate } from '../formula/evaluate';
import { propertyInfos } from '../formula/infos';
import { valueText } from '../values/compare';
import { idList } from '../values/stored';
import type { TypedValue } from '../values/typed';
import { typedValue } from '../values/typedValue';
import { aggregate } from './aggregate';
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

const COMPUTED = new Set<Property['type']>(['formula', 'rollup']);

/**
 * Computes the typed value of any property of any row, for one workspace version:
 * stored values become typed values, formulas are evaluated, relations followed
 * and rollups aggregated. Every result and error is kept for the computer's life,
 * so each cell is computed at most once however often views ask.
 */
export class FormulaComputer implements RowComputer {
  readonly now: number;
  // Property id, then row id: row ids are unique across databases.
  private readonly cache = new Map<string, Map<string, TypedValue>>();
  private readonly errors = new Map<string, FormulaError>();
  private readonly stack = new Set<string>();
  private readonly compiled = new Map<string, CompiledFormula>();
  private readonly propsByName = new WeakMap<Database, Map<string, Property | null>>();

  constructor(readonly source: DatabaseReader) {
    this.now = source.now();
  }

  /** The typed value of a cell; null when it has an error. */
  value(row: Row, property: Property): TypedValue {
    let column = this.cache.get(property.id);
    if (!column) {
      column = new Map();
      this.cache.set(property.id, column);
    }
    const cached = column.get(row.id);
    if (cached !== undefined || column.has(row.id)) return cached as TypedValue;
    if (!COMPUTED.has(property.type)) {
      // Stored and page-derived values cannot fail or loop: no bookkeeping needed.
      const plain = typedValue(row, property, this.source);
      column.set(row.id, plain);
      return plain;
    }
    const key = `${row.id}\u0000${property.id}`;
    if (this.stack.has(key)) throw this.record(key, new PathError(CYCLE_MESSAGE, NOWHERE));
    if (this.stack.size >= MAX_CHAIN) throw this.record(key, new PathError(CHAIN_MESSAGE, NOWHERE));
    this.stack.add(key);
    let result: TypedValue;
    try {
      result = this.compute(row, property);
    } catch (thrown) {
      // A stack overflow deep in a chain is the same failure as a chain too long.
      const overflow = thrown instanceof RangeError && /call stack/i.test(thrown.message);
      const error = overflow ? new PathError(CHAIN_MESSAGE, NOWHERE) : thrown;
      if (!(error instanceof FormulaError)) {
        this.stack.delete(key);
        throw error;
      }
      this.errors.set(key, error);
      result = null;
      if (error instanceof PathError && this.stack.size > 1) {
        this.stack.delete(key);
        column.set(row.id, null);
        throw error;
      }
    }
    this.stack.delete(key);
    column.set(row.id, result);
    return result;
  }

  /** The error of a cell (computing it when needed), or null. */
  error(row: Row, property: Property): FormulaError | null {
    try {
      this.value(row, property);
    } catch (e) {
      if (!(e instanceof FormulaError)) throw e;
    }
    return this.errors.get(`${row.id}\u0000${property.id}`) ?? null;
  }

  /** A property of a row by name (exact, else ignoring case); undefined when either is missing. */
  byName(rowId: string, name: string): TypedValue | undefined {
    const row = this.source.row(rowId);
    if (!row) return undefined;
    const database = this.source.database(row.databaseId);
    if (!database) return undefined;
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
    return property ? this.value(row, property) : undefined;
  }

  /** The existing rows a relation value names, in its order. */
  related(row: Row, relation: Property): Row[] {
    const out: Row[] = [];
    for (const id of idList(row.values[relation.id])) {
      const linked = this.source.row(id);
      if (linked) out.push(linked);
    }
    return out;
  }

  /** A rollup cell: the related rows' values of the target property, shown or aggregated. */
  rollup(row: Row, property: Property): TypedValue {
    const config = property.rollup;
    const database = this.source.database(row.databaseId);
    const relation = database?.properties.find((p) => p.id === config?.relationPropertyId);
    if (!config || !relation || relation.type !== 'relation') {
      throw new FormulaError('Choose a relation for this rollup', NOWHERE);
    }
    const target = this.source.database(relation.relation?.databaseId ?? '')?.properties.find((p) => p.id === config.targetPropertyId);
    if (!target) throw new FormulaError('Choose a property to roll up', NOWHERE);
    const values = this.related(row, relation).map((r) => this.value(r, target));
    if (config.fn === 'show_original' || config.fn === 'show_unique') {
      const flat = values.flatMap((v) => (Array.isArray(v) ? (v as readonly TypedValue[]) : [v])).filter((v) => v !== null);
      if (config.fn === 'show_original') return flat;
      const seen = new Set<string>();
      return flat.filter((v) => {
        const text = valueText(v);
        if (seen.has(text)) return false;
        seen.add(text);
        return true;
      });
    }
    return aggregate(config.fn, values).value;
  }

  /** The compiled formula of a formula property, shared by every row of its database. */
  formulaOf(database: Database, property: Property): CompiledFormula {
    const key = `${database.id}\u0000${property.id}`;
    let compiled = this.compiled.get(key);
    if (!compiled) {
      compiled = compile(property.formula?.expression ?? '', propertyInfos(database));
      this.compiled.set(key, compiled);
    }
    return compiled;
  }

  private record(key: string, error: FormulaError): FormulaError {
    this.errors.set(key, error);
    return error;
  }

  private compute(row: Row, property: Property): TypedValue {
    switch (property.type) {
      case 'formula':
        return this.formula(row, property);
      case 'rollup':
        return this.rollup(row, property);
      case 'button':
        return null;
      default:
        return typedValue(row, property, this.source);
    }
  }

  private formula(row: Row, property: Property): TypedValue {
    const database = this.source.database(row.databaseId);
    if (!database) return null;
    const compiled = this.formulaOf(database, property);
    if (compiled.errors.length > 0 || !compiled.ast) throw compiled.errors[0];
    return evaluate(compiled.ast, {
      rowId: row.id,
      now: this.now,
      prop: (rowId, name) => this.byName(rowId, name),
    });
  }
}

/** Makes the full computer for a store (plugged in with `DatabaseStore.useComputer`). */
export function formulaComputerFactory(reader: DatabaseReader): () => FormulaComputer {
  return () => new FormulaComputer(reader);
}

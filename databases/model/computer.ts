// The value computer the store hands out. The formula engine supplies the full
// one; until it is plugged in, stored and page-derived types are computed here
// and formulas and rollups read as empty.
import type { Property, Row } from './types';
import type { TypedValue } from '../values/typed';
import { typedValue, type ValueSource } from '../values/typedValue';

/** What the store and the views need of a value computer. */
export interface RowComputer {
  /** The moment "now" for everything computed through this computer. */
  readonly now: number;
  value(row: Row, property: Property): TypedValue;
}

/** The source a computer reads rows, databases and people from (the `DatabaseStore`). */
export interface ComputerSource extends ValueSource {
  now(): number;
}

/** Makes the computer of one workspace version. */
export type ComputerFactory = (source: ComputerSource) => RowComputer;

/** Typed values of stored and page-derived types, cached for one version. */
export class StoredValueComputer implements RowComputer {
  readonly now: number;
  // By property, then by row record: no joined key string to build and hash per cell.
  private readonly cache = new Map<string, Map<Row, TypedValue>>();

  constructor(private readonly source: ComputerSource) {
    this.now = source.now();
  }

  value(row: Row, property: Property): TypedValue {
    let byRow = this.cache.get(property.id);
    if (!byRow) this.cache.set(property.id, (byRow = new Map()));
    if (byRow.has(row)) return byRow.get(row) as TypedValue;
    const v = typedValue(row, property, this.source);
    byRow.set(row, v);
    return v;
  }
}

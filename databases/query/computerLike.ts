import type { Property, Row } from '../model/types';
import type { TypedValue } from '../values/typed';

/** What the query engine needs of the value computer (`FormulaComputer` satisfies it). */
export interface ValueComputer {
  /** The computer's moment "now", for relative dates. */
  readonly now: number;
  value(row: Row, property: Property): TypedValue;
}

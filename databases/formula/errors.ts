/** A character range of the formula source. */
export interface Span {
  readonly from: number;
  readonly to: number;
}

/** An error in a formula, with the part of the source it is about. */
export class FormulaError extends Error {
  readonly span: Span;

  constructor(message: string, span: Span) {
    super(message);
    this.name = 'FormulaError';
    this.span = { from: span.from, to: span.to };
  }
}

/** Whether a thrown value is a formula error (and not a fault in the code). */
export function isFormulaError(error: unknown): error is FormulaError {
  return error instanceof FormulaError;
}

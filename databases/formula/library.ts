import { dateFunctions } from './lib/date';
import type { Impl } from './lib/call';
import { listFunctions } from './lib/list';
import { numberFunctions } from './lib/number';
import { textFunctions } from './lib/text';

/** The implementations of the ordinary (non-special) functions, by name. */
export const IMPLEMENTATIONS: ReadonlyMap<string, Impl> = new Map(
  Object.entries({ ...textFunctions, ...numberFunctions, ...listFunctions, ...dateFunctions }),
);

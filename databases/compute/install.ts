import { formulaComputerFactory } from './computer';
import { installComputer, MidnightClock, type ComputerSlot } from './midnight';
import type { DatabaseReader } from './reader';

/**
 * Gives a database store its formula computer and keeps "today" current: the
 * app core calls this once with its `DatabaseStore` and disposes it on close.
 */
export function installFormulaComputer(store: DatabaseReader & ComputerSlot): { clock: MidnightClock; dispose: () => void } {
  return installComputer(store, formulaComputerFactory(store), new MidnightClock(() => store.now()));
}

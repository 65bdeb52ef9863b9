import { Listenable } from '../../core/shared/listenable';
import { addDays, startOfDay } from '../values/dates';
import type { RowComputer } from '../model/computer';

const HOUR_MS = 3_600_000;

/**
 * Ticks when the local day changes, even in an idle window, so that "today" in
 * formulas, relative filters and relative groups does not go stale overnight.
 * It wakes at the next local midnight, and at least hourly so that a machine
 * waking from sleep or a changed clock is noticed too.
 */
export class MidnightClock extends Listenable {
  private day: number;
  private timer: ReturnType<typeof setTimeout> | null = null;

  constructor(private readonly now: () => number = Date.now) {
    super();
    this.day = startOfDay(now());
  }

  /** Starts the timer; returns the disposer. */
  start(): () => void {
    this.schedule();
    return () => this.dispose();
  }

  /** Stops the timer and drops the listeners. The version counts the day changes seen. */
  override dispose(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
    super.dispose();
  }

  private schedule(): void {
    const now = this.now();
    const untilMidnight = startOfDay(addDays(now, 1)) - now;
    this.timer = setTimeout(() => this.tick(), Math.max(1, Math.min(untilMidnight, HOUR_MS)));
  }

  private tick(): void {
    this.timer = null;
    const day = startOfDay(this.now());
    if (day !== this.day) {
      this.day = day;
      this.emit();
    }
    this.schedule();
  }
}

/** The part of `DatabaseStore` that takes a value computer. */
export interface ComputerSlot {
  useComputer(factory: () => RowComputer): void;
}

/**
 * Plugs a computer factory into the store and plugs it in afresh at each local
 * midnight, which drops the cached computer so the next one takes the new "today".
 * Views that show dates subscribe to the returned clock as well as to the store.
 */
export function installComputer(
  store: ComputerSlot,
  factory: () => RowComputer,
  clock: MidnightClock = new MidnightClock(),
): { clock: MidnightClock; dispose: () => void } {
  store.useComputer(factory);
  const unsubscribe = clock.subscribe(() => store.useComputer(factory));
  const stop = clock.start();
  return {
    clock,
    dispose: () => {
      unsubscribe();
      stop();
    },
  };
}

/** Gives the window back to input and painting: resolves on a fresh macrotask. */
export function nextTask(): Promise<void> {
  // A message posts a task at once; a timer can be clamped to 4 ms after a few nested calls.
  if (typeof MessageChannel === 'undefined') return new Promise((resolve) => setTimeout(resolve, 0));
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

export interface TimeSliceOptions {
  /** Milliseconds of work before the window is given back; 8 unless told. */
  readonly budget?: number;
  /** How to give the window back; a fresh macrotask unless told. */
  readonly pause?: () => Promise<void>;
  readonly clock?: () => number;
}

/**
 * A long job cut into slices: call `tick()` after every piece of work, and it
 * pauses once the current slice has used up its budget.
 */
export class TimeSlicer {
  private readonly budget: number;
  private readonly pause: () => Promise<void>;
  private readonly clock: () => number;
  private started: number;

  constructor(options: TimeSliceOptions = {}) {
    this.budget = options.budget ?? 8;
    this.pause = options.pause ?? nextTask;
    this.clock = options.clock ?? (() => performance.now());
    this.started = this.clock();
  }

  async tick(): Promise<void> {
    if (this.clock() - this.started < this.budget) return;
    await this.pause();
    this.started = this.clock();
  }
}

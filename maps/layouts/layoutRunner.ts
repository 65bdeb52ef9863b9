import { runLayoutJob, type LayoutJob } from './layoutJob';
import type { Positions } from './separate';

// Automatic layouts run in a worker so a big force layout never holds up the
// window. Only the newest request of a runner matters: a result that a newer
// structure has replaced is dropped, and a worker still busy with it is stopped.

/** The part of a Worker the runner uses, so tests can stand in for one. */
export interface LayoutWorker {
  postMessage(message: unknown): void;
  terminate(): void;
  onmessage: ((event: MessageEvent) => void) | null;
  onerror: ((event: ErrorEvent) => void) | null;
}

interface Reply {
  readonly id: number;
  readonly positions?: Positions;
  readonly error?: string;
}

function startWorker(): LayoutWorker {
  return new Worker(new URL('./layout.worker.ts', import.meta.url), { type: 'module' });
}

/** A worker where the platform has them; none in Node, where layouts run inline. */
export function defaultLayoutWorker(): (() => LayoutWorker) | null {
  return typeof Worker === 'undefined' ? null : startWorker;
}

export class LayoutRunner {
  private worker: LayoutWorker | null = null;
  /** The request the worker is computing, if any. */
  private busy: number | null = null;
  private latest = 0;
  private done: ((positions: Positions) => void) | null = null;
  /** The newest job, computed here instead if the worker fails. */
  private job: LayoutJob | null = null;
  private closed = false;

  /** With no worker factory (or after a worker failed) every layout runs inline. */
  constructor(private makeWorker: (() => LayoutWorker) | null = defaultLayoutWorker()) {}

  /** Whether layouts are computed on the calling thread. */
  get inline(): boolean {
    return this.makeWorker === null;
  }

  /** Whether a request is still waiting for its positions. */
  get pending(): boolean {
    return this.done !== null;
  }

  /**
   * Computes the job's positions and hands them to `done`, unless a newer
   * request comes first. Inline runners answer before returning.
   */
  request(job: LayoutJob, done: (positions: Positions) => void): void {
    if (this.closed) return;
    const id = ++this.latest;
    this.done = done;
    this.job = job;
    if (!this.makeWorker) return this.finish(id, runLayoutJob(job));
    // A busy worker is computing something no one wants any more.
    if (this.busy !== null) this.stopWorker();
    const worker = this.started();
    this.busy = id;
    try {
      worker.postMessage({ id, job });
    } catch (error) {
      // Something in the job cannot be copied to a worker: compute it here instead.
      console.warn('[maps] layout ran on the page:', error);
      this.busy = null;
      this.finish(id, runLayoutJob(job));
    }
  }

  /** Stops the worker; pending requests are never answered. */
  dispose(): void {
    this.closed = true;
    this.done = null;
    this.job = null;
    this.stopWorker();
  }

  private started(): LayoutWorker {
    if (this.worker) return this.worker;
    const worker = this.makeWorker!();
    worker.onmessage = (event: MessageEvent<Reply>) => {
      const { id, positions, error } = event.data;
      if (id === this.busy) this.busy = null;
      if (error !== undefined) console.warn('[maps] layout failed:', error);
      if (positions) this.finish(id, positions);
    };
    worker.onerror = (event) => {
      event.preventDefault?.();
      // A worker that cannot start (or broke) is not tried again: layouts run inline from now on.
      console.warn('[maps] the layout worker failed; layouts run on the page:', event.message);
      this.stopWorker();
      this.makeWorker = null;
      if (this.done && this.job) this.finish(this.latest, runLayoutJob(this.job));
    };
    this.worker = worker;
    return worker;
  }

  private finish(id: number, positions: Positions): void {
    if (id !== this.latest || !this.done) return;
    const done = this.done;
    this.done = null;
    this.job = null;
    done(positions);
  }

  private stopWorker(): void {
    this.worker?.terminate();
    this.worker = null;
    this.busy = null;
  }
}

// Where an import parses: in a worker in the page, so a long file never holds
// up the window, or on the calling thread where there are no workers (tests).
import { ImportCancelled } from './cancel';
import { runParseJob, type ParseJob } from './parseJobs';
import type { TablePlan } from './tablePlan';

export interface ImportParser {
  /** The plan of a CSV file, or null when it is empty; fails with the message to show when it is too large. */
  csv(text: string, name: string): Promise<TablePlan | null>;
  /** Markdown rendered to HTML (unsanitised), in parts cut between top-level blocks. */
  markdown(text: string): Promise<string[]>;
  /** Stops the worker; pending work fails. */
  close(): void;
}

/** Parses on the calling thread. */
export const inPageParser: ImportParser = {
  csv: async (text, name) => runParseJob({ kind: 'csv', text, name }) as TablePlan | null,
  markdown: async (text) => runParseJob({ kind: 'markdown', text }) as string[],
  close: () => {},
};

interface Pending {
  resolve(value: unknown): void;
  reject(error: Error): void;
}

/**
 * A parser over one worker for the life of an import, or the in-page parser
 * where workers are not available. Cancelling stops the worker at once.
 */
export function createImportParser(signal?: AbortSignal): ImportParser {
  if (typeof Worker === 'undefined') return inPageParser;
  let worker: Worker | null = null;
  let next = 0;
  const pending = new Map<number, Pending>();
  const failAll = (error: Error) => {
    for (const p of pending.values()) p.reject(error);
    pending.clear();
  };
  const stop = () => {
    worker?.terminate();
    worker = null;
  };
  signal?.addEventListener(
    'abort',
    () => {
      stop();
      failAll(new ImportCancelled());
    },
    { once: true },
  );
  const started = (): Worker => {
    if (worker) return worker;
    worker = new Worker(new URL('./parse.worker.ts', import.meta.url), { type: 'module' });
    worker.onmessage = (event: MessageEvent<{ id: number; result?: unknown; error?: string }>) => {
      const entry = pending.get(event.data.id);
      if (!entry) return;
      pending.delete(event.data.id);
      if (event.data.error !== undefined) entry.reject(new Error(event.data.error));
      else entry.resolve(event.data.result);
    };
    worker.onerror = (event) => {
      event.preventDefault();
      console.warn('[import] the parsing worker failed:', event.message);
      stop();
      failAll(new Error('Import failed'));
    };
    return worker;
  };
  const run = <T>(job: ParseJob): Promise<T> =>
    new Promise<T>((resolve, reject) => {
      if (signal?.aborted) return reject(new ImportCancelled());
      const id = ++next;
      pending.set(id, { resolve: resolve as (value: unknown) => void, reject });
      started().postMessage({ id, job });
    });
  return {
    csv: (text, name) => run<TablePlan | null>({ kind: 'csv', text, name }),
    markdown: (text) => run<string[]>({ kind: 'markdown', text }),
    close: stop,
  };
}

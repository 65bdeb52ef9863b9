// The map layout worker: automatic layouts computed off the page's thread.
import { runLayoutJob, type LayoutJob } from './layoutJob';

interface Request {
  readonly id: number;
  readonly job: LayoutJob;
}

self.onmessage = (event: MessageEvent<Request>) => {
  const { id, job } = event.data;
  try {
    self.postMessage({ id, positions: runLayoutJob(job) });
  } catch (error) {
    self.postMessage({ id, error: error instanceof Error ? error.message : String(error) });
  }
};

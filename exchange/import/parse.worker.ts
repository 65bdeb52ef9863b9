// The import's parsing worker: CSV tables planned and Markdown rendered off the page's thread.
import { runParseJob, type ParseJob } from './parseJobs';

interface Request {
  readonly id: number;
  readonly job: ParseJob;
}

self.onmessage = (event: MessageEvent<Request>) => {
  const { id, job } = event.data;
  try {
    self.postMessage({ id, result: runParseJob(job) });
  } catch (error) {
    self.postMessage({ id, error: error instanceof Error ? error.message : String(error) });
  }
};

// The search worker: the full-text index is built, stored and queried here, off the window's thread.
import type { FromSearchWorker, ToSearchWorker } from './searchProtocol';
import { SearchWorkerHost } from './searchWorkerHost';

const host = new SearchWorkerHost((message: FromSearchWorker) => self.postMessage(message));

self.onmessage = (event: MessageEvent<ToSearchWorker>) => host.receive(event.data);

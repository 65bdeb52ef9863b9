import type { SearchPort } from './searchProtocol';

/** Starts the search worker; its chunk is packed with the front-end and served from the same origin. */
export function startSearchWorker(): SearchPort {
  return new Worker(new URL('./search.worker.ts', import.meta.url), { type: 'module', name: 'search' }) as SearchPort;
}

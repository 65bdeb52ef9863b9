export const BACKOFF_START_MS = 500;
export const BACKOFF_MAX_MS = 30_000;

/** The wait before reconnect attempt `retry` (0 first): doubling from 500 ms up to 30 s, spread ±25% so clients do not return together. */
export function reconnectDelay(retry: number, random: () => number = Math.random): number {
  return Math.min(BACKOFF_MAX_MS, BACKOFF_START_MS * 2 ** retry) * (0.75 + random() * 0.5);
}

import { urlAlphabet } from 'nanoid';

/** The alphabet of ids: 64 URL-safe characters, so a byte masked to 6 bits picks one evenly. */
export const ID_ALPHABET: string = urlAlphabet;

// Bytes are drawn in batches, as nanoid does: one call to the crypto source
// costs far more than the id it feeds, and creating pages draws ids in bulk.
const POOL_FACTOR = 128;
// The most one call to getRandomValues may fill.
const MAX_DRAW = 65_536;
let pool: Uint8Array | null = null;
let poolOffset = 0;

/**
 * A random id of `length` characters drawn from the platform's cryptographic source.
 * Bytes are read from the last to the first, as nanoid does, so ids match its output.
 */
export function newId(length: number): string {
  if (!pool || pool.length < length) {
    pool = crypto.getRandomValues(new Uint8Array(Math.max(length, Math.min(length * POOL_FACTOR, MAX_DRAW))));
    poolOffset = 0;
  } else if (poolOffset + length > pool.length) {
    crypto.getRandomValues(pool);
    poolOffset = 0;
  }
  let id = '';
  for (let i = poolOffset + length - 1; i >= poolOffset; i--) id += ID_ALPHABET[pool[i] & 63];
  poolOffset += length;
  return id;
}

/** Drops the drawn bytes, so the next id reads the crypto source afresh (seeded tests replay exactly). */
export function discardIdPool(): void {
  pool = null;
  poolOffset = 0;
}

/** Lengths of the id kinds in use. */
export const ID_LENGTH = {
  page: 12,
  database: 12,
  synced: 12,
  file: 16,
  block: 10,
  mention: 10,
  inbox: 10,
  thread: 10,
  message: 10,
  idea: 10,
  viewSet: 10,
  property: 8,
  view: 8,
  option: 8,
  filterGroup: 8,
  automation: 8,
} as const;

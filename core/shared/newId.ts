import { urlAlphabet } from 'nanoid';

/** The alphabet of ids: 64 URL-safe characters, so a byte masked to 6 bits picks one evenly. */
export const ID_ALPHABET: string = urlAlphabet;

/**
 * A random id of `length` characters drawn from the platform's cryptographic source.
 * Bytes are read from the last to the first, as nanoid does, so ids match its output.
 */
export function newId(length: number): string {
  const bytes = crypto.getRandomValues(new Uint8Array(length));
  let id = '';
  for (let i = length - 1; i >= 0; i--) id += ID_ALPHABET[bytes[i] & 63];
  return id;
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

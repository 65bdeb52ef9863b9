/**
 * Awareness updates as lists of entries (count, then per client its id, clock
 * and JSON state, in lib0's encoding): filtered per client, and cut into
 * parts small enough for one message between server processes.
 */
import * as decoding from 'lib0/decoding';
import * as encoding from 'lib0/encoding';

/** The longest JSON state one client's presence may have; a name, a colour and a caret take a few hundred characters. */
export const MAX_PRESENCE_STATE = 4096;

type Entry = readonly [clientId: number, clock: number, state: string];

/** The entries of an update; null when it does not parse or has bytes after its last entry. */
function readEntries(data: Uint8Array): Entry[] | null {
  try {
    const decoder = decoding.createDecoder(data);
    const count = decoding.readVarUint(decoder);
    const entries: Entry[] = [];
    for (let i = 0; i < count; i++) {
      const clientId = decoding.readVarUint(decoder);
      const clock = decoding.readVarUint(decoder);
      const state = decoding.readVarString(decoder);
      JSON.parse(state);
      entries.push([clientId, clock, state]);
    }
    return decoder.pos === data.length ? entries : null;
  } catch {
    return null;
  }
}

function encodeEntries(entries: readonly Entry[]): Uint8Array {
  const encoder = encoding.createEncoder();
  encoding.writeVarUint(encoder, entries.length);
  for (const [clientId, clock, state] of entries) {
    encoding.writeVarUint(encoder, clientId);
    encoding.writeVarUint(encoder, clock);
    encoding.writeVarString(encoder, state);
  }
  return encoding.toUint8Array(encoder);
}

/**
 * Re-encodes an awareness update with only the clients `keep` accepts; null
 * when none is left or the update does not parse.
 */
export function filterAwareness(data: Uint8Array, keep: (clientId: number, state: string) => boolean): Uint8Array | null {
  const entries = readEntries(data)?.filter(([clientId, , state]) => keep(clientId, state));
  return entries?.length ? encodeEntries(entries) : null;
}

/**
 * Cuts an update into updates of at most `maxBytes` each, clients kept whole
 * and in order; a client whose entry alone is larger is left out. Nothing for
 * an update that does not parse.
 */
export function splitAwareness(data: Uint8Array, maxBytes: number): Uint8Array[] {
  if (data.length <= maxBytes) return readEntries(data) ? [data] : [];
  const parts: Uint8Array[] = [];
  let current: Entry[] = [];
  // The entries' bytes, plus room for a count of up to three bytes.
  let bytes = 3;
  for (const entry of readEntries(data) ?? []) {
    const size = encodeEntries([entry]).length - 1;
    if (size + 3 > maxBytes) {
      console.warn(`[sync] presence of client ${entry[0]} is too large to pass to other processes`);
      continue;
    }
    if (current.length && bytes + size > maxBytes) {
      parts.push(encodeEntries(current));
      current = [];
      bytes = 3;
    }
    current.push(entry);
    bytes += size;
  }
  if (current.length) parts.push(encodeEntries(current));
  return parts;
}

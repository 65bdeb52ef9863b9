import * as decoding from 'lib0/decoding';
import * as encoding from 'lib0/encoding';

/** Message types of a sync frame. */
export const MSG = Object.freeze({ sync: 0, awareness: 1, unsubscribe: 2, denied: 3, access: 4, invalidate: 5 });

/** Starts a frame for a document: its name, then the message type. */
export function frameFor(name: string, type: number): encoding.Encoder {
  const encoder = encoding.createEncoder();
  encoding.writeVarString(encoder, name);
  encoding.writeVarUint(encoder, type);
  return encoder;
}

/** A frame of a type with one byte-array payload. */
export function bytesFrame(name: string, type: number, payload: Uint8Array): Uint8Array {
  const encoder = frameFor(name, type);
  encoding.writeVarUint8Array(encoder, payload);
  return encoding.toUint8Array(encoder);
}

/** The name and type of a received frame, with a decoder at its payload; null when unreadable. */
export function readFrame(data: Uint8Array): { name: string; type: number; decoder: decoding.Decoder } | null {
  try {
    const decoder = decoding.createDecoder(data);
    const name = decoding.readVarString(decoder);
    const type = decoding.readVarUint(decoder);
    return { name, type, decoder };
  } catch {
    return null;
  }
}

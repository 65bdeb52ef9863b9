/**
 * The sync socket's frames: [document name varString][type varUint][payload],
 * in lib0's encoding, one binary WebSocket message each. The app's client, the
 * team server and its test peer all speak through this one codec. Decoding
 * never throws: a frame that does not parse, or carries bytes after its
 * payload, is `null`.
 */
import * as decoding from 'lib0/decoding';
import * as encoding from 'lib0/encoding';

export const MESSAGE_SYNC = 0;
export const MESSAGE_AWARENESS = 1;
export const MESSAGE_UNSUBSCRIBE = 2;
export const MESSAGE_DENIED = 3;
export const MESSAGE_ACCESS = 4;
export const MESSAGE_INVALIDATE = 5;

export const SYNC_STEP1 = 0;
export const SYNC_STEP2 = 1;
export const SYNC_UPDATE = 2;

export type SyncSubType = typeof SYNC_STEP1 | typeof SYNC_STEP2 | typeof SYNC_UPDATE;

export type Frame =
  | { readonly doc: string; readonly type: 'sync'; readonly step: SyncSubType; readonly data: Uint8Array }
  | { readonly doc: string; readonly type: 'awareness'; readonly data: Uint8Array }
  | { readonly doc: string; readonly type: 'unsubscribe' }
  | { readonly doc: string; readonly type: 'denied'; readonly reason: string; readonly refused: boolean }
  | { readonly doc: string; readonly type: 'access'; readonly text: string }
  | { readonly doc: string; readonly type: 'invalidate'; readonly subject: string };

/** Encodes one frame as the bytes of one binary message. */
export function encodeFrame(frame: Frame): Uint8Array {
  const encoder = encoding.createEncoder();
  encoding.writeVarString(encoder, frame.doc);
  switch (frame.type) {
    case 'sync':
      encoding.writeVarUint(encoder, MESSAGE_SYNC);
      encoding.writeVarUint(encoder, frame.step);
      encoding.writeVarUint8Array(encoder, frame.data);
      break;
    case 'awareness':
      encoding.writeVarUint(encoder, MESSAGE_AWARENESS);
      encoding.writeVarUint8Array(encoder, frame.data);
      break;
    case 'unsubscribe':
      encoding.writeVarUint(encoder, MESSAGE_UNSUBSCRIBE);
      break;
    case 'denied':
      encoding.writeVarUint(encoder, MESSAGE_DENIED);
      encoding.writeVarString(encoder, frame.reason);
      encoding.writeVarUint(encoder, frame.refused ? 1 : 0);
      break;
    case 'access':
      encoding.writeVarUint(encoder, MESSAGE_ACCESS);
      encoding.writeVarString(encoder, frame.text);
      break;
    case 'invalidate':
      encoding.writeVarUint(encoder, MESSAGE_INVALIDATE);
      encoding.writeVarString(encoder, frame.subject);
      break;
  }
  return encoding.toUint8Array(encoder);
}

function readFrame(decoder: decoding.Decoder): Frame | null {
  const doc = decoding.readVarString(decoder);
  const type = decoding.readVarUint(decoder);
  switch (type) {
    case MESSAGE_SYNC: {
      const step = decoding.readVarUint(decoder);
      if (step !== SYNC_STEP1 && step !== SYNC_STEP2 && step !== SYNC_UPDATE) return null;
      // Copied: the socket's buffer may be reused, and updates outlive the frame.
      return { doc, type: 'sync', step, data: decoding.readVarUint8Array(decoder).slice() };
    }
    case MESSAGE_AWARENESS:
      return { doc, type: 'awareness', data: decoding.readVarUint8Array(decoder).slice() };
    case MESSAGE_UNSUBSCRIBE:
      return { doc, type: 'unsubscribe' };
    case MESSAGE_DENIED: {
      const reason = decoding.readVarString(decoder);
      // A denial without its flag refused nothing the client sent.
      const refused = decoding.hasContent(decoder) ? decoding.readVarUint(decoder) === 1 : false;
      return { doc, type: 'denied', reason, refused };
    }
    case MESSAGE_ACCESS:
      return { doc, type: 'access', text: decoding.readVarString(decoder) };
    case MESSAGE_INVALIDATE:
      return { doc, type: 'invalidate', subject: decoding.readVarString(decoder) };
    default:
      return null;
  }
}

/** Decodes one binary message; `null` for anything that is not exactly one well-formed frame. */
export function decodeFrame(bytes: Uint8Array): Frame | null {
  try {
    const decoder = decoding.createDecoder(bytes);
    const frame = readFrame(decoder);
    // lib0 reads past the end as zeros or throws; either way a frame must end where its bytes do.
    if (!frame || decoder.pos !== bytes.length) return null;
    return frame;
  } catch {
    return null;
  }
}

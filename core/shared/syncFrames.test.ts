import * as encoding from 'lib0/encoding';
import { describe, expect, it } from 'vitest';
import { decodeFrame, encodeFrame, type Frame } from './syncFrames';

const bytes = (...parts: Array<(e: encoding.Encoder) => void>) => {
  const e = encoding.createEncoder();
  for (const part of parts) part(e);
  return encoding.toUint8Array(e);
};
const str = (s: string) => (e: encoding.Encoder) => encoding.writeVarString(e, s);
const uint = (n: number) => (e: encoding.Encoder) => encoding.writeVarUint(e, n);
const arr = (a: number[]) => (e: encoding.Encoder) => encoding.writeVarUint8Array(e, new Uint8Array(a));

describe('frames', () => {
  const frames: Frame[] = [
    { doc: 'workspace', type: 'sync', step: 0, data: new Uint8Array([0]) },
    { doc: 'page:abc', type: 'sync', step: 1, data: new Uint8Array([0, 0]) },
    { doc: 'synced:x', type: 'sync', step: 2, data: new Uint8Array(300).fill(7) },
    { doc: 'page:ünï', type: 'awareness', data: new Uint8Array([1, 2, 3]) },
    { doc: 'page:a', type: 'unsubscribe' },
    { doc: 'page:a', type: 'denied', reason: 'You can only view this page', refused: true },
    { doc: 'page:a', type: 'denied', reason: 'no', refused: false },
    { doc: 'page:a', type: 'access', text: 'view' },
    { doc: '', type: 'invalidate', subject: 'notifications' },
  ];
  it.each(frames.map((f) => [`${f.type} ${f.doc}`, f] as const))('round-trips %s', (_, frame) => {
    expect(decodeFrame(encodeFrame(frame))).toEqual(frame);
  });

  // The wire format peers already speak: [name varString][type varUint][payload], byte for byte.
  const layouts: Array<[Frame, number[]]> = [
    [{ doc: 'ab', type: 'sync', step: 0, data: new Uint8Array([0]) }, [2, 97, 98, 0, 0, 1, 0]],
    [{ doc: 'ab', type: 'sync', step: 1, data: new Uint8Array([4, 5]) }, [2, 97, 98, 0, 1, 2, 4, 5]],
    [{ doc: 'ab', type: 'sync', step: 2, data: new Uint8Array([9]) }, [2, 97, 98, 0, 2, 1, 9]],
    [{ doc: 'a', type: 'awareness', data: new Uint8Array([1, 2]) }, [1, 97, 1, 2, 1, 2]],
    [{ doc: 'a', type: 'unsubscribe' }, [1, 97, 2]],
    [{ doc: 'a', type: 'denied', reason: 'r', refused: true }, [1, 97, 3, 1, 114, 1]],
    [{ doc: 'a', type: 'denied', reason: 'r', refused: false }, [1, 97, 3, 1, 114, 0]],
    [{ doc: 'a', type: 'access', text: 'edit' }, [1, 97, 4, 4, 101, 100, 105, 116]],
    [{ doc: '', type: 'invalidate', subject: 'removed' }, [0, 5, 7, 114, 101, 109, 111, 118, 101, 100]],
    [{ doc: 'é', type: 'unsubscribe' }, [2, 0xc3, 0xa9, 2]],
    // Lengths of 128 and more take two varUint bytes.
    [{ doc: 'a', type: 'awareness', data: new Uint8Array(128) }, [1, 97, 1, 0x80, 0x01, ...new Array<number>(128).fill(0)]],
  ];
  it.each(layouts.map(([f, b]) => [`${f.type} ${JSON.stringify(f.doc)} ${b.length} bytes`, f, b] as const))('lays out %s', (_, frame, expected) => {
    expect([...encodeFrame(frame)]).toEqual(expected);
    expect(decodeFrame(new Uint8Array(expected))).toEqual(frame);
  });

  it('reads a denial without its flag as refusing nothing', () => {
    expect(decodeFrame(bytes(str('page:a'), uint(3), str('No access')))).toEqual({ doc: 'page:a', type: 'denied', reason: 'No access', refused: false });
  });

  const malformed: Array<[string, Uint8Array]> = [
    ['empty', new Uint8Array()],
    ['name only', bytes(str('page:a'))],
    ['name longer than the frame', new Uint8Array([40, 97])],
    ['unknown type', bytes(str('page:a'), uint(9))],
    ['unknown sync step', bytes(str('page:a'), uint(0), uint(3), arr([0]))],
    ['sync without payload', bytes(str('page:a'), uint(0), uint(0))],
    ['payload longer than the frame', bytes(str('page:a'), uint(0), uint(2), uint(50), uint(1))],
    ['trailing bytes', bytes(str('page:a'), uint(2), uint(0))],
    ['unterminated varUint', new Uint8Array([1, 97, 0xff, 0xff])],
  ];
  it.each(malformed)('refuses %s', (_, input) => {
    expect(decodeFrame(input)).toBeNull();
  });

  it('reads a frame that sits inside a larger buffer without looking past it', () => {
    const frame = encodeFrame({ doc: 'page:a', type: 'sync', step: 2, data: new Uint8Array([1, 2]) });
    const pool = new Uint8Array(frame.length + 8).fill(5);
    pool.set(frame, 4);
    expect(decodeFrame(pool.subarray(4, 4 + frame.length))).toMatchObject({ data: new Uint8Array([1, 2]) });
    // Cut short: the payload length points into the pool's following bytes.
    expect(decodeFrame(pool.subarray(4, 4 + frame.length - 1))).toBeNull();
  });
});

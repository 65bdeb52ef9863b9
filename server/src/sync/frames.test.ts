import * as encoding from 'lib0/encoding';
import { describe, expect, it } from 'vitest';
import { decodeFrame, encodeFrame, type Frame } from './frames';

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

  it('lays out a frame as name, type, payload', () => {
    expect([...encodeFrame({ doc: 'ab', type: 'sync', step: 2, data: new Uint8Array([9]) })]).toEqual([2, 97, 98, 0, 2, 1, 9]);
    expect([...encodeFrame({ doc: 'a', type: 'denied', reason: 'r', refused: true })]).toEqual([1, 97, 3, 1, 114, 1]);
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

import { describe, expect, it } from 'vitest';
import * as zlib from 'node:zlib';
import { crc32 } from './checksum';
import { seededRandom } from '../shared/seededRandom';

const bytes = (s: string) => new TextEncoder().encode(s);

describe('crc32', () => {
  it.each([
    ['', 0],
    ['a', 0xe8b7be43],
    ['123456789', 0xcbf43926],
    ['The quick brown fox jumps over the lazy dog', 0x414fa339],
  ])('of %j is the standard check value', (text, expected) => {
    expect(crc32(bytes(text))).toBe(expected);
  });

  it('agrees with zlib on every length around the eight-byte steps, and on offset views', () => {
    const random = seededRandom(5);
    const data = new Uint8Array(70_000).map(() => Math.floor(random() * 256));
    for (const length of [1, 7, 8, 9, 15, 16, 17, 63, 64, 65, 69_999]) {
      expect(crc32(data.subarray(0, length))).toBe(zlib.crc32(data.subarray(0, length)));
      expect(crc32(data.subarray(3, 3 + length - 1))).toBe(zlib.crc32(data.subarray(3, 3 + length - 1)));
    }
  });

  it('changes when one bit flips', () => {
    const data = bytes('a stored update of some length');
    const before = crc32(data);
    data[11] ^= 0x10;
    expect(crc32(data)).not.toBe(before);
  });
});

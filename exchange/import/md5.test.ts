import { createHash } from 'node:crypto';
import { describe, expect, it } from 'vitest';
import { md5Hex } from './md5';

const bytes = (n: number) => new Uint8Array(n).map((_, i) => (i * 31 + 7) & 255);

describe('md5Hex', () => {
  it('gives the known digest of the empty input and of "abc"', () => {
    expect(md5Hex(new Uint8Array())).toBe('d41d8cd98f00b204e9800998ecf8427e');
    expect(md5Hex(new TextEncoder().encode('abc'))).toBe('900150983cd24fb0d6963f7d28e17f72');
  });

  // Lengths around the 56-byte padding boundary and across blocks.
  it.each([1, 55, 56, 63, 64, 65, 119, 120, 1000])('matches the platform digest for %i bytes', (n) => {
    expect(md5Hex(bytes(n))).toBe(createHash('md5').update(bytes(n)).digest('hex'));
  });
});

import { describe, expect, it } from 'vitest';
import { isResolvedAddress, loadableAddress, sizeText, type AddressUse } from './addresses';

const HOSTILE = [
  'javascript:alert(1)',
  ' JavaScript:alert(1)',
  'vbscript:msgbox(1)',
  'data:text/html,<script>alert(1)</script>',
  'data:image/svg+xml,<svg onload="alert(1)"/>',
  'data:image/svg+xml;base64,PHN2Zy8+',
  'file:///etc/passwd',
  'blob:https://evil.example/1',
  'local:../../x',
  '//evil.example/a.png',
  '',
];

describe('loadableAddress', () => {
  const uses: AddressUse[] = ['picture', 'player', 'file', 'link'];
  it.each(HOSTILE)('never loads %s', (value) => {
    for (const use of uses) expect(loadableAddress(value, use)).toBeNull();
  });

  it.each([
    ['https://example.com/a b.png', 'picture', 'https://example.com/a%20b.png'],
    ['http://example.com/v.mp4', 'player', 'http://example.com/v.mp4'],
    ['local:abcDEF123_-', 'picture', 'local:abcDEF123_-'],
    ['local:abcDEF123_-', 'file', 'local:abcDEF123_-'],
    ['local:abcDEF123_-', 'link', null],
    ['data:image/png;base64,iVBORw0KGgo=', 'picture', 'data:image/png;base64,iVBORw0KGgo='],
    ['data:image/png;base64,iVBORw0KGgo=', 'player', null],
    ['data:image/png;base64,iVBORw0KGgo=', 'link', null],
    [42, 'picture', null],
  ] as const)('%s as %s gives %s', (value, use, expected) => {
    expect(loadableAddress(value, use)).toBe(expected);
  });
});

describe('isResolvedAddress', () => {
  it.each([
    ['local:abc', 'blob:tesk://app/123', true],
    ['local:abc', 'javascript:alert(1)', false],
    ['https://a.example/x.png', 'https://a.example/x.png', true],
    ['https://a.example/x.png', 'blob:tesk://app/123', false],
    ['https://a.example/x.png', undefined, false],
  ])('%s resolved to %s: %s', (ref, address, ok) => {
    expect(isResolvedAddress(ref, address, 'picture')).toBe(ok);
  });
});

describe('sizeText', () => {
  it.each([
    [undefined, ''],
    [null, ''],
    [0, '0 B'],
    [512, '512 B'],
    [1023, '1023 B'],
    [1024, '1.0 KB'],
    [1536 * 1024, '1.5 MB'],
    [200 * 1024, '200 KB'],
    [10 * 1024, '10 KB'],
    [9.96 * 1024, '10.0 KB'],
    [3 * 1024 ** 4, '3072 GB'],
  ])('%s bytes is "%s"', (bytes, text) => {
    expect(sizeText(bytes)).toBe(text);
  });
});

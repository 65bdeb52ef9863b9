import { describe, expect, it } from 'vitest';
import { clampPosition, coverBackground, coverLook, randomGradient, repositioned, safeImageSource, validImageLink } from './coverStyle';

describe('coverLook', () => {
  it.each([
    [null, null],
    ['', null],
    ['gradient:3', { kind: 'gradient', n: 3 }],
    ['gradient:9', { kind: 'gradient', n: 1 }],
    ['gradient:x', { kind: 'gradient', n: 1 }],
    ['color:blue', { kind: 'color', name: 'blue' }],
    ['color:url(x)', { kind: 'color', name: 'gray' }],
    ['local:abc', { kind: 'image', src: 'local:abc' }],
    ['https://x.test/a.png', { kind: 'image', src: 'https://x.test/a.png' }],
  ])('%j shows %j', (value, want) => expect(coverLook(value)).toEqual(want));

  it('turns only known looks into CSS', () => {
    expect(coverBackground({ kind: 'gradient', n: 2 })).toBe('var(--cover-gradient-2)');
    expect(coverBackground({ kind: 'color', name: 'red' })).toBe('var(--cover-red)');
    expect(coverBackground({ kind: 'image', src: 'x' })).toBeNull();
  });
});

it.each([
  [0, 'gradient:1'],
  [0.124, 'gradient:1'],
  [0.125, 'gradient:2'],
  [0.999, 'gradient:8'],
])('a random draw of %d gives %s', (r, want) => expect(randomGradient(() => r)).toBe(want));

it.each([
  [50, 0, 280, 50],
  [50, -28, 280, 60],
  [50, 28, 280, 40],
  [50, 28, 0, 40], // unmeasured height counts as 280
  [90, -280, 280, 100],
  [10, 280, 280, 0],
])('from %d dragged by %d px over %d px is %d', (start, dy, h, want) => expect(repositioned(start, dy, h)).toBeCloseTo(want));

it.each([
  ['https://example.com/a.png', 'https://example.com/a.png'],
  ['  http://example.com/a.png ', 'http://example.com/a.png'],
  ['javascript:alert(1)', null],
  ['ftp://example.com/a.png', null],
  ['https://example.com/a b.png', null],
  ['example.com/a.png', null],
  ['', null],
])('the link %j is %j', (text, want) => expect(validImageLink(text)).toBe(want));

it.each([
  ['blob:http://x/1', true],
  ['https://x/a.png', true],
  ['data:image/png;base64,AA', true],
  ['javascript:alert(1)', false],
  ['data:text/html,<b>', false],
])('%s may be shown: %s', (src, want) => expect(safeImageSource(src)).toBe(want));

it.each([
  [50, 50],
  [-3, 0],
  [250, 100],
  [Number.NaN, 50],
])('a stored position of %d shows as %d', (value, want) => expect(clampPosition(value)).toBe(want));

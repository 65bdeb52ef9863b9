import { expect, it } from 'vitest';
import { visibleSlice } from './virtualWindow';

it.each([
  // count, row, scrollTop, height, overscan → start, end, offset
  [0, 28, 0, 500, 6, 0, 0, 0],
  [10, 28, 0, 500, 6, 0, 10, 0],
  [1000, 28, 0, 280, 0, 0, 10, 0],
  [1000, 28, 280, 280, 2, 8, 22, 224],
  [1000, 28, 14, 280, 0, 0, 11, 0],
  // scrolled past the end clamps to the last screen
  [1000, 28, 99999, 280, 0, 990, 1000, 27720],
  [1000, 28, -50, 280, 0, 0, 10, 0],
])('%d rows of %d px at %d in %d px (overscan %d) draw %d–%d from %d px', (count, row, top, height, over, start, end, offset) => {
  const s = visibleSlice(count, row, top, height, over);
  expect([s.start, s.end, s.offset, s.total]).toEqual([start, end, offset, count * row]);
});

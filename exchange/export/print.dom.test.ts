// @vitest-environment jsdom
import { afterEach, expect, it, vi } from 'vitest';
import { imagesSettled, PRINT_FRAME_MS, printHtml } from './print';

afterEach(() => {
  vi.useRealTimers();
  document.body.innerHTML = '';
});

it('loads the document into a hidden sandboxed frame, prints once loaded and removes the frame later', async () => {
  vi.useFakeTimers();
  const printed = printHtml('<!doctype html><p>hello</p>');
  const frame = document.querySelector('iframe')!;
  expect(frame.getAttribute('sandbox')).toBe('allow-same-origin allow-modals');
  expect(frame.srcdoc).toBe('<!doctype html><p>hello</p>');
  expect([frame.style.width, frame.style.height]).toEqual(['0px', '0px']);
  const print = vi.fn();
  Object.defineProperty(frame.contentWindow!, 'print', { value: print });
  Object.defineProperty(frame.contentWindow!, 'focus', { value: () => {} });
  frame.dispatchEvent(new Event('load'));
  await printed;
  expect(print).toHaveBeenCalledTimes(1);
  vi.advanceTimersByTime(PRINT_FRAME_MS - 1);
  expect(document.querySelector('iframe')).not.toBeNull();
  vi.advanceTimersByTime(1);
  expect(document.querySelector('iframe')).toBeNull();
});

it('waits for every image to load or fail', async () => {
  const doc = document.implementation.createHTMLDocument('x');
  doc.body.innerHTML = '<img src="a.png"><img src="b.png">';
  const images = [...doc.images];
  for (const img of images) Object.defineProperty(img, 'complete', { value: false });
  let settled = false;
  const done = imagesSettled(doc).then(() => (settled = true));
  images[0].dispatchEvent(new Event('load'));
  await Promise.resolve();
  expect(settled).toBe(false);
  images[1].dispatchEvent(new Event('error'));
  await done;
  expect(settled).toBe(true);
});

// @vitest-environment happy-dom
import { afterEach, expect, it, vi } from 'vitest';
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { EmojiPicker } from './EmojiPicker';
import { RECENT_KEY } from './emojiRecent';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = '';
  localStorage.clear();
});

async function open(hasValue: boolean) {
  const onPick = vi.fn();
  const onRemove = vi.fn();
  const onClose = vi.fn();
  const host = document.createElement('div');
  document.body.append(host);
  root = createRoot(host);
  await act(async () => root!.render(<EmojiPicker anchor={null} hasValue={hasValue} onPick={onPick} onRemove={onRemove} onClose={onClose} />));
  await vi.waitFor(() => expect(document.querySelector('.emoji-grid')).not.toBeNull());
  return { onPick, onRemove, onClose };
}

function type(value: string) {
  const input = document.querySelector<HTMLInputElement>('input[placeholder="Filter…"]')!;
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
  act(() => {
    setter.call(input, value);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  });
  return input;
}

it('filters, picks the first result with Enter and remembers it', async () => {
  const { onPick, onClose } = await open(false);
  expect(document.body.textContent).toContain('People');
  expect(document.querySelector('button[aria-label="Remove"]')).toBeNull();
  const input = type('rocket');
  expect(document.body.textContent).toContain('Results');
  expect(document.querySelector('button[aria-label="Rocket"]')).not.toBeNull();
  act(() => {
    input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
  });
  expect(onPick).toHaveBeenCalledTimes(1);
  const picked = onPick.mock.calls[0][0] as string;
  expect(JSON.parse(localStorage.getItem(RECENT_KEY)!)).toEqual([picked]);
  expect(onClose).toHaveBeenCalled();
});

it('says when nothing matches, and offers Remove for a page with an icon', async () => {
  const { onRemove } = await open(true);
  type('qqqzzzxx');
  expect(document.body.textContent).toContain('No emoji found');
  const remove = [...document.querySelectorAll('button')].find((b) => b.textContent === 'Remove')!;
  act(() => remove.click());
  expect(onRemove).toHaveBeenCalledTimes(1);
});

it('moves through the grid with the arrow keys', async () => {
  const { onPick } = await open(false);
  const input = type('face');
  const down = (el: Element, key: string) =>
    act(() => {
      el.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
    });
  down(input, 'ArrowDown');
  await vi.waitFor(() => expect(document.activeElement?.getAttribute('data-cell')).toBe('1:0'));
  down(document.activeElement!, 'ArrowRight');
  await vi.waitFor(() => expect(document.activeElement?.getAttribute('data-cell')).toBe('1:1'));
  down(document.activeElement!, 'ArrowDown');
  await vi.waitFor(() => expect(document.activeElement?.getAttribute('data-cell')).toBe('2:1'));
  down(document.activeElement!, 'ArrowLeft');
  await vi.waitFor(() => expect(document.activeElement?.getAttribute('data-cell')).toBe('2:0'));
  down(document.activeElement!, 'ArrowLeft');
  await vi.waitFor(() => expect(document.activeElement?.getAttribute('data-cell')).toBe('1:8'));
  act(() => (document.activeElement as HTMLElement).click());
  expect(onPick).toHaveBeenCalledTimes(1);
});

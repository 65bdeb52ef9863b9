// @vitest-environment happy-dom
import { afterEach, expect, it } from 'vitest';
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { makeStore, tree } from '../store/testing';
import { MapCanvas } from './MapCanvas';
import { MapScene } from './mapScene';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = '';
});

function mount(readOnly = false) {
  const made = makeStore();
  const ids = tree(made.store, 'C>A');
  const host = document.createElement('div');
  document.body.append(host);
  root = createRoot(host);
  act(() => root!.render(<MapCanvas store={made.store} scene={new MapScene()} readOnly={readOnly} label="Test map" />));
  const canvas = host.querySelector<HTMLElement>('.map-canvas')!;
  return { ...made, ids, host, canvas };
}

const key = (target: Element, k: string, init: KeyboardEventInit = {}) =>
  act(() => {
    target.dispatchEvent(new KeyboardEvent('keydown', { key: k, bubbles: true, cancelable: true, ...init }));
  });

const card = (host: HTMLElement, title: string) => [...host.querySelectorAll<HTMLElement>('[data-idea]')].find((c) => c.getAttribute('aria-label') === title);

it('draws every visible idea as a card with its tree curve', () => {
  const { host, store, ids } = mount();
  expect([...host.querySelectorAll('[data-idea]')].map((c) => c.getAttribute('aria-label'))).toEqual(['C', 'A']);
  expect(host.querySelectorAll('.map-curve.is-tree')).toHaveLength(1);
  act(() => store.updateNode(ids.C, { collapsed: true }));
  expect([...host.querySelectorAll('[data-idea]')].map((c) => c.getAttribute('aria-label'))).toEqual(['C']);
  expect(host.querySelector('.map-card-hidden')?.textContent).toBe('+1');
});

it('grows a child with Tab, takes its typed title on Enter, and undoes with Ctrl+Z', () => {
  const { host, canvas, store, ids } = mount();
  key(canvas, 'Enter'); // nothing selected: the central idea
  expect(card(host, 'C')!.getAttribute('aria-selected')).toBe('true');
  key(canvas, 'Tab');
  const field = host.querySelector<HTMLInputElement>('.map-rename')!;
  expect(field).not.toBeNull();
  act(() => {
    field.value = '  New   branch ';
  });
  key(field, 'Enter');
  expect(host.querySelector('.map-rename')).toBeNull();
  expect(store.childrenOf(ids.C).map((n) => n.title)).toEqual(['A', 'New branch']);
  key(canvas, 'z', { ctrlKey: true });
  expect(store.childrenOf(ids.C).map((n) => n.title)).toEqual(['A', '']);
});

it('starts renaming with a typed letter and puts the old title back on Escape', () => {
  const { host, canvas, store, ids } = mount();
  key(canvas, 'Enter');
  key(canvas, 'ArrowRight');
  key(canvas, 'q');
  const field = host.querySelector<HTMLInputElement>('.map-rename')!;
  expect(field.value).toBe('q');
  key(field, 'Escape');
  expect(store.node(ids.A)!.title).toBe('A');
  expect(card(host, 'A')).toBeDefined();
});

it('writes nothing from the keyboard in a read-only map', () => {
  const { canvas, store } = mount(true);
  const before = store.getVersion();
  key(canvas, 'Enter');
  key(canvas, 'Tab');
  key(canvas, 'Delete');
  expect(store.getVersion()).toBe(before);
});

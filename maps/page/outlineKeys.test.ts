import { makeStore, tree } from '../store/testing';
import { expect, it } from 'vitest';
import { outlineAdd, outlineCommand, type OutlineKey } from './outlineKeys';

const key = (k: string, mods: string = ''): OutlineKey => ({
  key: k,
  shiftKey: mods.includes('shift'),
  altKey: mods.includes('alt'),
  ctrlKey: mods.includes('ctrl'),
  metaKey: mods.includes('meta'),
});

it.each([
  ['ArrowDown', '', true, false, { kind: 'focus', delta: 1 }],
  ['ArrowUp', '', false, false, { kind: 'focus', delta: -1 }],
  ['ArrowUp', 'alt', true, false, { kind: 'move', delta: -1 }],
  ['ArrowDown', 'alt', false, false, null],
  ['ArrowDown', 'shift', true, false, null],
  ['Enter', '', true, false, { kind: 'add' }],
  ['Enter', 'ctrl', true, false, { kind: 'openNotes' }],
  ['Enter', 'meta', true, false, { kind: 'openNotes' }],
  ['Enter', 'shift', true, false, null],
  ['Enter', '', false, false, null],
  ['Tab', '', true, false, { kind: 'indent' }],
  ['Tab', 'shift', true, false, { kind: 'outdent' }],
  ['Tab', '', false, false, null],
  ['Backspace', '', true, true, { kind: 'deleteEmpty' }],
  ['Backspace', '', true, false, null],
  ['.', 'ctrl', true, false, { kind: 'toggleCollapse' }],
  ['.', 'meta', true, false, { kind: 'toggleCollapse' }],
  ['a', '', true, false, null],
])('%s with [%s] (editable %s, empty %s)', (k, mods, editable, empty, command) => {
  expect(outlineCommand(key(k, mods), { editable, empty })).toEqual(command);
});

it.each([
  ['a childless idea gets a sibling right after it', ['C>A', 'C>B'], false, 'C', ['A', 'new', 'B']],
  ['an open idea with children gets a new first child', ['C>A', 'A>X', 'C>B'], false, 'A', ['new', 'X']],
  ['a collapsed idea gets a sibling', ['C>A', 'A>X', 'C>B'], true, 'C', ['A', 'new', 'B']],
])('Enter: %s', (_name, paths, collapsed, parent, titles) => {
  const { store } = makeStore();
  const ids = tree(store, ...paths);
  if (collapsed) store.updateNode(ids.A, { collapsed: true });
  const made = outlineAdd(store, ids.A)!;
  store.updateNode(made, { title: 'new' });
  expect(store.childrenOf(ids[parent]).map((n) => n.title)).toEqual(titles);
});

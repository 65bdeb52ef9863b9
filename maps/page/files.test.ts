import { expect, it } from 'vitest';
import { DAMAGED, NEWER_VERSION, NOT_A_MAP } from '../store';
import { makeStore, tree } from '../store/testing';
import { fileBaseName, importMapFile, mapJSONText } from './files';

it.each([
  ['a/b: c?', 'a b c'],
  ['  "Quoted" <map> | x  ', 'Quoted map x'],
  ['***', 'Neural map'],
  ['', 'Neural map'],
  ['x'.repeat(90), 'x'.repeat(80)],
])('the file name of %j is %j', (title, name) => {
  expect(fileBaseName(title)).toBe(name);
});

it('imports its own export into another map as one undo step', () => {
  const a = makeStore();
  tree(a.store, 'C>Alpha', 'C>Beta');
  const text = mapJSONText(a.store, 'Plans');
  const b = makeStore();
  tree(b.store, 'C>Old');
  expect(importMapFile(b.store, text)).toEqual({ count: 3, title: 'Plans' });
  expect(b.store.ordered().map((n) => n.title)).toEqual(['C', 'Alpha', 'Beta']);
  b.store.undo.undo();
  expect(b.store.ordered().map((n) => n.title)).toEqual(['C', 'Old']);
});

it.each([
  ['not json at all', NOT_A_MAP],
  ['{"format":"other"}', NOT_A_MAP],
  ['{"format":"tesk.neural-map","version":2,"nodes":[]}', NEWER_VERSION],
  ['{"format":"tesk.neural-map","version":1}', DAMAGED],
])('refuses %j with a message for the user and leaves the map alone', (text, message) => {
  const { store } = makeStore();
  tree(store, 'C>Kept');
  expect(() => importMapFile(store, text)).toThrow(message);
  expect(store.ordered().map((n) => n.title)).toEqual(['C', 'Kept']);
});

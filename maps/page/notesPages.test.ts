import { expect, it } from 'vitest';
import type { Page } from '../../core/workspace/page';
import { makeStore, tree } from '../store/testing';
import { copyNotesTitles, descriptionParagraphs } from './notesPages';

const page = (id: string, title: string, deletedAt: number | null = null) => ({ id, title, deletedAt }) as Page;

it('copies live notes page titles onto their ideas quietly, never from trashed or untitled pages', () => {
  const { store } = makeStore();
  const ids = tree(store, 'C>A', 'C>B', 'C>D');
  store.updateNode(ids.A, { pageId: 'pa' });
  store.updateNode(ids.B, { pageId: 'pb' });
  store.updateNode(ids.D, { pageId: 'pd' });
  const pages = new Map([
    ['pa', page('pa', 'Renamed A')],
    ['pb', page('pb', 'Gone', 1)],
    ['pd', page('pd', '')],
  ]);
  const undoSteps = store.undo.undoStack.length;
  expect(copyNotesTitles(store, (id) => pages.get(id))).toBe(1);
  expect(store.node(ids.A)!.title).toBe('Renamed A');
  expect(store.node(ids.B)!.title).toBe('B');
  expect(store.node(ids.D)!.title).toBe('D');
  expect(store.undo.undoStack.length).toBe(undoSteps);
  expect(copyNotesTitles(store, (id) => pages.get(id))).toBe(0);
});

it.each([
  ['  one  ', ['one']],
  ['first\n\nsecond\n \n\nthird\nline', ['first', 'second', 'third\nline']],
  ['   ', []],
])('the description %j opens the notes page as %j', (text, paragraphs) => {
  expect(descriptionParagraphs(text)).toEqual(paragraphs);
});

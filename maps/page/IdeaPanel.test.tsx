// @vitest-environment happy-dom
import { afterEach, expect, it, vi } from 'vitest';
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { makeStore, tree } from '../store/testing';
import { IdeaPanel } from './IdeaPanel';
import { LinkPanel } from './LinkPanel';
import type { PanelCommands } from './panelParts';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = '';
});

const commands = (): PanelCommands => ({ openNotes: vi.fn(), renamed: vi.fn(), selectIdea: vi.fn(), selectEdge: vi.fn(), run: vi.fn(), newGroup: vi.fn() });

function mount(element: React.ReactElement) {
  const host = document.createElement('div');
  document.body.append(host);
  root = createRoot(host);
  act(() => root!.render(element));
  return host;
}

// Types into a React-controlled field the way the browser does.
function type(field: HTMLInputElement | HTMLTextAreaElement, text: string) {
  act(() => {
    const setter = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(field), 'value')!.set!;
    setter.call(field, text);
    field.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

const field = (host: HTMLElement, label: string) => host.querySelector<HTMLInputElement>(`[aria-label="${label}"]`)!;
const button = (host: HTMLElement, label: string) => host.querySelector<HTMLButtonElement>(`button[aria-label="${label}"]`)!;

it('writes every field as it changes, each choice one undo step, and renames the notes page with the title', () => {
  const { store } = makeStore();
  const ids = tree(store, 'C>A');
  store.undo.clear();
  const cmds = commands();
  const host = mount(<IdeaPanel store={store} id={ids.A} readOnly={false} commands={cmds} />);
  type(field(host, 'Description'), 'Short summary');
  expect(store.node(ids.A)?.description).toBe('Short summary');
  type(field(host, 'Category'), '  Drug ');
  expect(store.node(ids.A)?.category).toBe('Drug');
  type(field(host, 'Title'), 'Aspirin');
  expect(store.node(ids.A)?.title).toBe('Aspirin');
  expect(cmds.renamed).toHaveBeenCalledWith(ids.A, 'Aspirin');
  act(() => button(host, 'Teal').click());
  act(() => host.querySelectorAll<HTMLButtonElement>('.map-segments button')[3].click());
  expect(store.node(ids.A)).toMatchObject({ colour: 'teal', size: 4 });
  act(() => store.undo.undo());
  expect(store.node(ids.A)).toMatchObject({ colour: 'teal', size: 2 });
  act(() => store.undo.undo());
  expect(store.node(ids.A)?.colour).toBeNull();
  expect(store.node(ids.A)?.title).toBe('Aspirin');
});

it('adds tags on Enter and on a comma, and keeps a tag still being typed when the panel goes away', () => {
  const { store } = makeStore();
  const ids = tree(store, 'C>A');
  const host = mount(<IdeaPanel store={store} id={ids.A} readOnly={false} commands={commands()} />);
  const tagField = field(host, 'Add a tag and press Enter');
  type(tagField, '#risk');
  act(() => {
    tagField.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
  });
  type(tagField, 'acute,');
  type(tagField, 'risk,');
  expect(store.node(ids.A)?.tags).toEqual(['risk', 'acute']);
  act(() => button(host, 'Remove tag risk').click());
  type(tagField, 'half typed');
  act(() => root!.unmount());
  root = null;
  expect(store.node(ids.A)?.tags).toEqual(['acute', 'half typed']);
});

it('keeps its own text while focused and takes outside changes when not', () => {
  const { store } = makeStore();
  const ids = tree(store, 'C>A');
  const host = mount(<IdeaPanel store={store} id={ids.A} readOnly={false} commands={commands()} />);
  const description = field(host, 'Description');
  act(() => description.focus());
  type(description, 'mine');
  act(() => store.updateNode(ids.A, { description: 'remote' }));
  expect(description.value).toBe('mine');
  act(() => description.blur());
  expect(store.node(ids.A)?.description).toBe('mine');
  act(() => store.updateNode(ids.A, { description: 'later' }));
  expect(field(host, 'Description').value).toBe('later');
});

it('writes nothing in a read-only map', () => {
  const { store } = makeStore();
  const ids = tree(store, 'C>A');
  const host = mount(<IdeaPanel store={store} id={ids.A} readOnly commands={commands()} />);
  type(field(host, 'Description'), 'nope');
  act(() => button(host, 'Teal').click());
  expect(store.node(ids.A)).toMatchObject({ description: '', colour: null });
  expect(host.querySelector('[aria-label="Add a tag and press Enter"]')).toBeNull();
});

it('edits a link: label, direction, strength and reverse', () => {
  const { store } = makeStore();
  const ids = tree(store, 'C>A', 'C>B');
  store.addEdge(ids.A, ids.B);
  const edge = store.edgeBetween(ids.A, ids.B)!.id;
  const host = mount(<LinkPanel store={store} id={edge} readOnly={false} commands={commands()} />);
  expect(host.textContent).toContain('↕ linked with');
  type(field(host, 'Label'), 'causes');
  act(() => host.querySelector<HTMLInputElement>('input[type="checkbox"]')!.click());
  type(field(host, 'Strength'), '5');
  expect(store.snapshot().edges.get(edge)).toMatchObject({ label: 'causes', directed: true, strength: 5 });
  expect(host.textContent).toContain('↓ leads to');
  act(() => [...host.querySelectorAll('button')].find((b) => b.textContent?.includes('Reverse'))!.click());
  expect(store.snapshot().edges.get(edge)).toMatchObject({ sourceId: ids.B, targetId: ids.A });
});

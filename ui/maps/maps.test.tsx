// @vitest-environment happy-dom
import { afterEach, expect, it, vi } from 'vitest';
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import * as Y from 'yjs';
import type { AppCore } from '../../app/appCore';
import { openPage, type OpenPageDeps, type OpenPageOptions } from '../../app/openPage';
import { createMemoryProvider } from '../../core/storage/memoryProvider';
import { DocRegistry } from '../../core/storage/registry';
import { WorkspaceStore } from '../../core/workspace/store';
import { MapStore } from '../../maps/store';
import { AppContext } from '../app/context';
import { MapPageBody } from './MapPageBody';
import { MapsHome } from './MapsHome';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
const registries: DocRegistry[] = [];
afterEach(async () => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = '';
  location.hash = '';
  for (const r of registries.splice(0)) await r.destroyAll();
});

function makeApp() {
  const registry = new DocRegistry(createMemoryProvider(), 0);
  registries.push(registry);
  const store = new WorkspaceStore(new Y.Doc());
  const texts = new Map<string, string>();
  const index = { textOf: (id: string) => texts.get(id) ?? '', setText: (id: string, text: string) => texts.set(id, text), subscribe: () => () => {}, getVersion: () => 0, textsArrived: () => 0 };
  const app = { store, registry, index, watchVersions: () => () => Promise.resolve(), createPage: (parentId: string | null, title = '') => store.createPage({ parentId, title }).id };
  Object.assign(app, { openPage: (id: string, options?: OpenPageOptions) => openPage(app as unknown as OpenPageDeps, id, options) });
  return { app: app as unknown as AppCore, store, registry, texts };
}

function mount(app: AppCore, view: React.ReactNode) {
  const host = document.createElement('div');
  document.body.append(host);
  root = createRoot(host);
  act(() => root!.render(<AppContext.Provider value={app}>{view}</AppContext.Provider>));
  return host;
}

const settle = () => act(() => new Promise((r) => setTimeout(r, 0)));

it('lists the live maps newest edited first, and New map makes one and opens it', async () => {
  const { app, store, texts } = makeApp();
  vi.spyOn(store, 'now').mockReturnValue(1000);
  const older = store.createPage({ kind: 'neuralMap', title: 'Older' });
  store.updatePage(older.id, { title: 'Older' });
  vi.spyOn(store, 'now').mockReturnValue(5000);
  const newer = store.createPage({ kind: 'neuralMap', title: '' });
  store.createPage({ title: 'A document' });
  store.createPage({ title: 'Notes', parentId: newer.id });
  texts.set(newer.id, 'Centre\nLeaf');
  vi.restoreAllMocks();
  const host = mount(app, <MapsHome />);
  const cards = [...host.querySelectorAll('.map-home-card')];
  expect(cards.map((c) => c.querySelector('.map-home-title')!.textContent)).toEqual(['Untitled map', 'Older']);
  expect(cards[0].querySelector('.map-home-line')!.textContent).toMatch(/^2 ideas · 1 notes page · /);
  expect(cards[1].querySelector('.map-home-line')!.textContent).not.toMatch(/idea/);

  const button = [...host.querySelectorAll('button')].find((b) => b.textContent?.includes('New map'))!;
  await act(async () => button.click());
  await settle();
  const made = store.everyPage().find((p) => p.kind === 'neuralMap' && p.id !== older.id && p.id !== newer.id)!;
  expect(location.hash).toBe(`#/page/${made.id}`);
});

it('opens a map page on its document, keeps its text and links in step, and lets go on close', async () => {
  const { app, store, registry, texts } = makeApp();
  const page = store.createPage({ kind: 'neuralMap', title: 'Garden' });
  const host = mount(app, <MapPageBody page={page} readOnly={false} />);
  await settle();
  await settle();
  expect([...host.querySelectorAll('[data-idea]')].map((c) => c.getAttribute('aria-label'))).toEqual(['Garden']);
  expect(texts.get(page.id)).toBe('Garden');

  // Another view of the same document links an idea to a page: the map page's links follow.
  const other = store.createPage({ title: 'Soil' });
  await registry.with(`page:${page.id}`, (doc) => {
    const map = new MapStore(doc);
    act(() => map.updateNode(map.centralId!, { linkedPageIds: [other.id] }));
    map.destroy();
  });
  expect(store.getPage(page.id)!.links).toEqual([other.id]);

  act(() => root!.unmount());
  root = null;
  await settle();
  expect(registry.isOpen(`page:${page.id}`)).toBe(false);
});

it('shows a read-only map without making a central idea in it', async () => {
  const { app, store, registry } = makeApp();
  const page = store.createPage({ kind: 'neuralMap', title: 'Locked' });
  const host = mount(app, <MapPageBody page={page} readOnly />);
  await settle();
  await settle();
  expect(host.querySelectorAll('[data-idea]')).toHaveLength(0);
  expect(host.textContent).not.toContain('Add idea');
  const nodes = await registry.with(`page:${page.id}`, (doc) => doc.getMap('nmNodes').size);
  expect(nodes).toBe(0);
});

import { afterEach, describe, expect, it, vi } from 'vitest';
import * as Y from 'yjs';
import { appendBlocks, contentFragment } from '../editor/content/blocks';
import { MapStore } from '../maps/store';
import { createMemoryProvider } from '../core/storage/memoryProvider';
import { AppCore } from './appCore';
import type { MapPageSession, OpenMap } from './openPage';

let n = 0;
const unique = () => `open-page-test-${++n}-${Math.random().toString(36).slice(2)}`;

const restores: (() => void)[] = [];
afterEach(() => {
  vi.restoreAllMocks();
  for (const restore of restores.splice(0).reverse()) restore();
});

/** Replaces a method for the test, counting the calls that add and the calls that take away. */
function countPairs<T extends object>(target: T, add: keyof T, remove: keyof T, counts: (self: unknown) => boolean = () => true) {
  const tally = { live: 0 };
  const [realAdd, realRemove] = [target[add], target[remove]] as unknown as ((...args: unknown[]) => unknown)[];
  const wrap = (real: (...args: unknown[]) => unknown, step: number) =>
    function (this: unknown, ...args: unknown[]) {
      if (counts(this)) tally.live += step;
      return real.apply(this, args);
    };
  Object.assign(target, { [add]: wrap(realAdd, 1), [remove]: wrap(realRemove, -1) });
  restores.push(() => Object.assign(target, { [add]: realAdd, [remove]: realRemove }));
  return tally;
}

/** Counts the subscriptions of a store (or of every store of a class) not yet disposed of. */
function countSubscriptions(target: { subscribe(listener: () => void): () => void }) {
  const tally = { live: 0 };
  const real = target.subscribe;
  target.subscribe = function (this: unknown, listener: () => void) {
    const stop = real.call(this, listener);
    let stopped = false;
    tally.live++;
    return () => {
      if (!stopped) tally.live--;
      stopped = true;
      stop();
    };
  };
  restores.push(() => {
    target.subscribe = real;
  });
  return tally;
}

/** Live timers, counted by wrapping the globals (the registry, watchers and saves all use them). */
function countTimers() {
  const live = new Set<unknown>();
  const [realSet, realClear] = [globalThis.setTimeout, globalThis.clearTimeout];
  globalThis.setTimeout = ((fn: (...a: unknown[]) => void, ms?: number, ...args: unknown[]) => {
    const id = realSet(() => {
      live.delete(id);
      fn(...args);
    }, ms);
    live.add(id);
    return id;
  }) as typeof setTimeout;
  globalThis.clearTimeout = ((id: ReturnType<typeof setTimeout>) => {
    live.delete(id);
    realClear(id);
  }) as typeof clearTimeout;
  restores.push(() => Object.assign(globalThis, { setTimeout: realSet, clearTimeout: realClear }));
  return { live: () => live.size, settle: () => new Promise((r) => realSet(r, 20)) };
}

/** A window stand-in that counts its listeners. */
function windowEvents() {
  const target = new EventTarget();
  return { target, listeners: countPairs(target, 'addEventListener', 'removeEventListener') };
}

async function openApp() {
  const events = windowEvents();
  const app = await AppCore.open(createMemoryProvider(), { searchDbName: unique(), versionsDbName: unique(), graceMs: 0, pageEvents: events.target });
  return { app, events };
}

describe('opening and closing pages', () => {
  it('leaves no document, listener or timer behind after a thousand opens of a text page and of a map page', async () => {
    const { app, events } = await openApp();
    const text = app.createPage(null, 'Notes');
    await app.registry.with(`page:${text}`, (doc) => appendBlocks(contentFragment(doc), [{ type: 'paragraph', content: [{ type: 'text', text: 'Body' }] }]));
    const map = app.store.createPage({ kind: 'neuralMap', title: 'Garden' }).id;
    // Both pages already have a version, as pages opened before do: each open asks, none captures.
    const version = await app.registry.with(`page:${text}`, (doc) => app.captureVersion(text, doc, 'first'));
    vi.spyOn(app.versions, 'latest').mockResolvedValue(version);
    const timers = countTimers();
    await timers.settle();
    const baseline = { timers: timers.live(), docs: app.registry.openNames() };
    // Hold both documents meanwhile, so every open reuses the same ones and a leak would pile up on them.
    const held = [app.registry.acquire(`page:${text}`), app.registry.acquire(`page:${map}`)];
    await Promise.all(held.map((h) => h.ready));

    const pageDocs = new Set<unknown>(held.map((h) => h.doc));
    const docListeners = countPairs(Object.getPrototypeOf(Y.Doc.prototype) as Y.Doc, 'on', 'off', (self) => pageDocs.has(self));
    const typeListeners = countPairs(Y.AbstractType.prototype, 'observe', 'unobserve');
    const deepListeners = countPairs(Y.AbstractType.prototype, 'observeDeep', 'unobserveDeep');
    const workspaceListeners = countSubscriptions(app.store);
    const mapListeners = countSubscriptions(MapStore.prototype);
    for (let i = 0; i < 1000; i++) {
      const page = app.openPage(text);
      if (page.kind !== 'text') throw new Error('a text page opened as a map');
      // Every other time the view goes before the content has loaded.
      if (i % 2 === 0) {
        await page.ready;
        page.editorBound();
      }
      page.close();
    }
    let opened: OpenMap | null = null;
    for (let i = 0; i < 1000; i++) {
      const page = app.openPage(map) as MapPageSession;
      expect(page.kind).toBe('map');
      if (i % 2 === 0) opened = await page.ready;
      page.close();
    }
    expect(opened?.store.snapshot().nodes.size).toBe(1);
    await timers.settle();
    expect({
      doc: docListeners.live,
      observers: typeListeners.live + deepListeners.live,
      workspace: workspaceListeners.live,
      map: mapListeners.live,
      window: events.listeners.live,
      watched: app.watched.size,
    }).toEqual({ doc: 0, observers: 0, workspace: 0, map: 0, window: 0, watched: 0 });
    for (const h of held) h.release();
    await timers.settle();
    expect(app.registry.openNames()).toEqual(baseline.docs);
    expect(timers.live()).toBe(baseline.timers);
  });

  it('saves a map page’s pending search text when the window goes away, and stops hearing it once closed', async () => {
    const { app, events } = await openApp();
    const id = app.store.createPage({ kind: 'neuralMap', title: 'Garden' }).id;
    const page = app.openPage(id) as MapPageSession;
    const open = (await page.ready)!;
    open.store.updateNode(open.store.centralId!, { title: 'Roots' });
    expect(app.index.textOf(id)).toBe('Garden');
    events.target.dispatchEvent(new Event('pagehide'));
    expect(app.index.textOf(id)).toBe('Roots');
    page.close();
    expect(events.listeners.live).toBe(0);
  });

  it('stores a text page’s waiting links when the window goes away, and stops hearing it once closed', async () => {
    const { app, events } = await openApp();
    const target = app.createPage(null, 'Target');
    const id = app.createPage(null, 'Notes');
    const page = app.openPage(id);
    if (page.kind !== 'text') throw new Error('a text page opened as a map');
    const doc = await page.ready;
    page.editorBound();
    appendBlocks(contentFragment(doc), [{ type: 'pageBlock', attrs: { pageId: target, kind: 'link' } }]);
    expect(app.store.getPage(id)!.links).toEqual([]);
    events.target.dispatchEvent(new Event('pagehide'));
    expect(app.store.getPage(id)!.links).toEqual([target]);
    page.close();
    expect(events.listeners.live).toBe(0);
  });
});

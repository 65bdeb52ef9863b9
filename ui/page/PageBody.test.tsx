// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import * as Y from 'yjs';
import { PageBody } from './PageBody';
import { openTextPage, type FreshPageFacts as BodyPageFacts, type TextPageDeps } from '../../app/textPage';
import type { EditorHost } from '../../editor/host';
import { appendBlocks, contentFragment } from '../../editor/content/blocks';

(globalThis as unknown as { IS_REACT_ACT_ENVIRONMENT: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

function deferred<T>() {
  let resolve!: (v: T) => void;
  const promise = new Promise<T>((r) => (resolve = r));
  return { promise, resolve };
}

function services(page: BodyPageFacts | undefined) {
  const doc = new Y.Doc();
  const ready = deferred<Y.Doc>();
  const log: string[] = [];
  const s: TextPageDeps = {
    registry: {
      acquire: (name) => {
        log.push(`acquire ${name}`);
        return { doc, ready: ready.promise, release: () => log.push(`release ${name}`) };
      },
    },
    store: { getPage: () => page },
    hostFor: (pageId) => ({ pageId, getPage: () => undefined, subscribe: () => () => {}, notify: vi.fn() }) as unknown as EditorHost,
    watchPage: (pageId, d) => {
      log.push(`watch ${pageId} ${d === doc}`);
      return () => log.push(`stop ${pageId}`);
    },
  };
  return { s, doc, ready, log };
}

let root: Root | null = null;
let box: HTMLElement | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  box?.remove();
});

/** The body's services over the page opener, on the given parts of the application. */
const opening = (deps: TextPageDeps) => ({ openPage: (pageId: string) => openTextPage(deps, pageId) });

function render(node: React.ReactNode) {
  box = document.createElement('div');
  document.body.append(box);
  root = createRoot(box);
  act(() => root!.render(node));
}

const old: BodyPageFacts = { createdAt: 0, rowOf: null, templateOf: null };

describe('the page body', () => {
  it('waits for the stored content, binds, watches, and lets go on unmount', async () => {
    const { s, doc, ready, log } = services(old);
    appendBlocks(contentFragment(doc), [{ type: 'paragraph', content: [{ type: 'text', text: 'stored text' }] }]);
    render(<PageBody pageId="p1" services={opening(s)} readOnly={false} />);
    expect(box!.textContent).toContain('Loading…');
    expect(box!.querySelector('.block-editor')).toBeNull();
    await act(async () => ready.resolve(doc));
    expect(box!.querySelector('[aria-label="Page content"]')!.textContent).toContain('stored text');
    expect(log).toEqual(['acquire page:p1', 'watch p1 true']);
    act(() => root!.unmount());
    root = null;
    expect(log).toEqual(['acquire page:p1', 'watch p1 true', 'stop p1', 'release page:p1']);
  });

  it.each([
    ['a page made a moment ago binds before its content has loaded', { createdAt: Date.now(), rowOf: null, templateOf: null }, true],
    ['a row made a moment ago waits', { createdAt: Date.now(), rowOf: 'db', templateOf: null }, false],
    ['a template made a moment ago waits', { createdAt: Date.now(), rowOf: null, templateOf: 'db' }, false],
    ['an older page waits', old, false],
  ] as const)('%s', async (_name, page, early) => {
    const { s, doc, ready, log } = services(page);
    render(<PageBody pageId="p2" services={opening(s)} readOnly={false} />);
    expect(!!box!.querySelector('.block-editor')).toBe(early);
    // The watcher waits for the document either way.
    expect(log).toEqual(['acquire page:p2']);
    await act(async () => ready.resolve(doc));
    expect(box!.querySelector('.block-editor')).not.toBeNull();
    expect(log).toEqual(['acquire page:p2', 'watch p2 true']);
  });

  it('shows the failure when the content cannot be opened', async () => {
    const { s } = services(old);
    const failing: TextPageDeps = {
      ...s,
      registry: { acquire: () => ({ doc: new Y.Doc(), ready: Promise.reject(new Error('Storage is blocked')), release: () => {} }) },
    };
    render(<PageBody pageId="p3" services={opening(failing)} readOnly={false} />);
    await act(async () => {});
    expect(box!.querySelector('[role="alert"]')!.textContent).toContain('Storage is blocked');
  });

  it('the editor is read-only when asked', async () => {
    const { s, doc, ready } = services(old);
    render(<PageBody pageId="p4" services={opening(s)} readOnly />);
    await act(async () => ready.resolve(doc));
    expect(box!.querySelector('.block-editor')!.getAttribute('contenteditable')).toBe('false');
  });
});

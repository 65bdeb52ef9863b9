// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import * as Y from 'yjs';
import { DocRegistry } from '../core/storage/registry';
import { WorkspaceStore } from '../core/workspace/store';
import type { Page } from '../core/workspace/page';
import { SearchDialog } from './SearchDialog';
import { SearchIndex, type SearchHit } from './searchIndex';
import type { SearchDialogServices } from './searchDialogServices';
import type { SearchMode } from './searchDialogModel';
import type { ChoiceMenuProps } from '../core/react/choiceMenu';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let store: WorkspaceStore;
let index: SearchIndex;
let indexDb: string;
let root: Root | null = null;
let host: HTMLElement;
type Services = SearchDialogServices & {
  openPage: ReturnType<typeof vi.fn<(pageId: string) => void>>;
  createPage: ReturnType<typeof vi.fn<(parentId: string | null, title: string) => Page>>;
};
let services: Services;

/** A stand-in for the shell's menu: its entries as buttons. */
function FakeMenu({ label, entries, onClose }: ChoiceMenuProps) {
  return (
    <div role="menu" aria-label={label}>
      {entries.map((e) =>
        e.kind === undefined || e.kind === 'item' ? (
          <button
            key={e.id}
            type="button"
            role="menuitem"
            onClick={() => {
              onClose();
              e.run();
            }}
          >
            {e.label}
          </button>
        ) : null,
      )}
    </div>
  );
}

/** Opens the drop-down named `label` and returns its menu's entry texts. */
function openChoices(label: string): string[] {
  act(() => document.querySelector<HTMLButtonElement>(`[role="combobox"][aria-label="${label}"]`)!.click());
  return [...document.querySelectorAll(`[role="menu"][aria-label="${label}"] [role="menuitem"]`)].map((b) => b.textContent ?? '');
}

/** Chooses the entry `text` of the open menu named `label`. */
function choose(label: string, text: string): void {
  const item = [...document.querySelectorAll<HTMLButtonElement>(`[role="menu"][aria-label="${label}"] [role="menuitem"]`)].find((b) => b.textContent === text)!;
  act(() => item.click());
}
let onClose: ReturnType<typeof vi.fn<() => void>>;

beforeEach(async () => {
  store = new WorkspaceStore(new Y.Doc());
  const registry = new DocRegistry(() => ({ whenSynced: Promise.resolve(), destroy: async () => {} }), 10);
  indexDb = `dialog-${Math.random()}`;
  index = new SearchIndex(store, registry, { dbName: indexDb });
  await index.load();
  services = {
    index,
    store,
    createPage: vi.fn((parentId: string | null, title: string) => store.createPage({ parentId, title })),
    openPage: vi.fn<(pageId: string) => void>(),
    currentPageId: null,
    Menu: FakeMenu,
  };
  onClose = vi.fn<() => void>();
  host = document.createElement('div');
  document.body.append(host);
});

afterEach(async () => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = '';
  await index.dispose();
});

function page(title: string, text = '', fields: { parentId?: string } = {}): Page {
  const made = store.createPage({ title, ...fields });
  index.setText(made.id, text);
  return made;
}

function render(mode: SearchMode = 'search') {
  root = createRoot(host);
  act(() => root?.render(<SearchDialog mode={mode} services={services} onClose={onClose} />));
}

const field = () => document.querySelector<HTMLInputElement>('[role="dialog"] input[role="combobox"]')!;
const rows = () => [...document.querySelectorAll<HTMLElement>('[role="option"]')];
const rowTitles = () => rows().map((r) => r.querySelector('.search-title')?.textContent);
const activeTitle = () => document.querySelector('[role="option"][aria-selected="true"] .search-title')?.textContent;
const header = () => document.querySelector('.search-header')?.textContent;

function type(text: string) {
  const input = field();
  act(() => {
    const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
    setter.call(input, text);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

function press(key: string) {
  act(() => {
    field().dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
  });
}

describe('Search', () => {
  it('finds a page by a word of its body, with the word marked in the snippet', () => {
    page('Trip', 'We pack the tent and the stove');
    page('Groceries', 'milk and bread');
    render();
    expect(document.querySelector('[role="dialog"]')?.getAttribute('aria-label')).toBe('Search');
    expect(field().placeholder).toBe('Search My workspace…');
    type('stove');
    expect(rowTitles()).toEqual(['Trip', 'New page “stove”']);
    expect(header()).toBe('1 result');
    const marks = [...rows()[0].querySelectorAll('mark')].map((m) => m.textContent);
    expect(marks).toEqual(['stove']);
    expect(rows()[0].querySelector('.search-snippet')?.textContent).toBe('We pack the tent and the stove');
  });

  it('moves with Up and Down, wrapping, and opens the active page with Enter', () => {
    page('Alpha notes');
    page('Alpha plan');
    render();
    type('alpha');
    expect(rows()).toHaveLength(3);
    expect(activeTitle()).toBe(rowTitles()[0]);
    press('ArrowUp');
    expect(activeTitle()).toBe('New page “alpha”');
    press('ArrowDown');
    press('ArrowDown');
    const chosen = activeTitle();
    expect(chosen).toBe(rowTitles()[1]);
    press('Enter');
    const opened = store.getPage(services.openPage.mock.calls[0][0]);
    expect(opened?.title).toBe(chosen);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('creates and opens a top-level page from the last row', async () => {
    render();
    type('  Garden plans ');
    expect(document.querySelector('.search-empty')?.textContent).toBe('No matching pages');
    press('Enter');
    await act(async () => {});
    expect(services.createPage).toHaveBeenCalledWith(null, 'Garden plans');
    const created = services.createPage.mock.results[0].value;
    expect(services.openPage).toHaveBeenCalledWith(created.id);
    expect(onClose).toHaveBeenCalled();
  });

  it('does nothing on Enter with no rows', () => {
    render();
    expect(document.querySelector('.search-empty')?.textContent).toBe('No pages yet');
    expect(header()).toBe('Recent');
    press('ArrowDown');
    press('Enter');
    expect(services.openPage).not.toHaveBeenCalled();
    expect(services.createPage).not.toHaveBeenCalled();
  });

  it('shows 30+ when exactly 30 come back', () => {
    for (let i = 0; i < 40; i++) page(`Report ${i}`);
    render();
    type('report');
    expect(header()).toBe('30+ results');
  });

  it('draws stored text as text, never as markup', () => {
    page('Danger', 'see <img src=x onerror="alert(1)"> here');
    render();
    type('onerror');
    expect(document.querySelector('[role="dialog"] img')).toBeNull();
    expect(rows()[0].querySelector('.search-snippet')?.textContent).toContain('<img src=x');
  });

  it('offers "Created by" only once pages come from more than one person', () => {
    page('Mine', 'word');
    render();
    expect(document.querySelector('[aria-label="Created by"]')).toBeNull();
    act(() => root?.unmount());
    root = null;
    const other = new WorkspaceStore(store.doc, { actor: 'ann' });
    other.createPage({ title: 'Hers' });
    render();
    expect(openChoices('Created by')).toEqual(['Created by anyone', 'Created by me']);
  });

  it('offers the ancestors, the current page and the top-level pages once each, and clears filters', () => {
    const top = page('Top', 'word');
    const mid = page('', 'word', { parentId: top.id });
    const leaf = page('Leaf', 'word', { parentId: mid.id });
    page('Other', 'word');
    services = { ...services, currentPageId: leaf.id };
    render();
    const inPage = document.querySelector<HTMLButtonElement>('[role="combobox"][aria-label="In page"]')!;
    expect(openChoices('In page')).toEqual(['In any page', 'In Top', 'In Untitled', 'In Leaf', 'In Other']);
    choose('In page', 'In any page');
    type('word');
    expect(document.querySelector('.search-clear')).toBeNull();
    openChoices('In page');
    choose('In page', 'In Top');
    expect(inPage.dataset.value).toBe(top.id);
    expect(rowTitles().slice(0, -1).sort()).toEqual(['Leaf', 'Untitled']);
    expect(rows()[0].querySelector('.search-path')?.textContent).not.toBe('');
    act(() => document.querySelector<HTMLButtonElement>('.search-clear')!.click());
    expect(rowTitles()).toHaveLength(5);
    expect(inPage.dataset.value).toBe('');
    expect(inPage.textContent).toBe('In any page');
  });

  it('says how many pages are still being indexed and catches up every 500 ms', () => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] });
    try {
      const pending = vi.spyOn(index, 'pending').mockReturnValue(3);
      render();
      expect(header()).toBe('Recent · Indexing 3 pages…');
      pending.mockReturnValue(1);
      act(() => vi.advanceTimersByTime(500));
      expect(header()).toBe('Recent · Indexing 1 page…');
      pending.mockReturnValue(0);
      act(() => vi.advanceTimersByTime(500));
      expect(header()).toBe('Recent');
    } finally {
      vi.useRealTimers();
    }
  });

  it('waits a moment before searching a one-letter word in case the next key follows', () => {
    page('Harbour', 'boats');
    page('Mill', 'water');
    render();
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    try {
      type('h');
      expect(header()).toBe('Recent');
      act(() => vi.advanceTimersByTime(150));
      expect(header()).toBe('1 result');
      expect(rowTitles()[0]).toBe('Harbour');
    } finally {
      vi.useRealTimers();
    }
  });

  it('makes the first row active again when the query or a filter changes', () => {
    page('Plan one', 'alpha');
    page('Plan two', 'alpha');
    render();
    type('plan');
    press('ArrowDown');
    expect(activeTitle()).toBe(rowTitles()[1]);
    type('plan ');
    expect(activeTitle()).toBe(rowTitles()[0]);
    press('ArrowDown');
    act(() => document.querySelector<HTMLInputElement>('input[type="checkbox"]')!.click());
    expect(activeTitle()).toBe(rowTitles()[0]);
  });
});

describe('Quick find', () => {
  it('matches titles only, without snippets', () => {
    page('Budget 2027', 'numbers');
    page('Notes', 'the budget meeting');
    render('quick');
    expect(document.querySelector('[role="dialog"]')?.getAttribute('aria-label')).toBe('Quick find');
    expect(field().placeholder).toBe('Find a page in My workspace…');
    expect(document.querySelector<HTMLInputElement>('input[type="checkbox"]')?.checked).toBe(true);
    type('budget');
    expect(rowTitles()).toEqual(['Budget 2027', 'New page “budget”']);
    expect(document.querySelector('.search-snippet')).toBeNull();
    expect(header()).toBe('1 result');
  });

  it('falls back to the title search when the index finds nothing', () => {
    const target = page('Quarterly review');
    services = { ...services, search: vi.fn(() => [target]) };
    render('quick');
    type('qrtly rvw');
    expect(rowTitles()).toEqual(['Quarterly review', 'New page “qrtly rvw”']);
  });
});

describe('while the index is being built', () => {
  it('answers from titles with a quiet progress line, then completes the answer', async () => {
    page('Stove manual', 'how to light it');
    page('Trip', 'We pack the tent and the stove');
    for (let i = 0; i < 300; i++) page(`Filler ${i}`, 'words');
    await index.dispose();
    // the build stops at its first yield until the test lets it go on
    let release = () => {};
    const gate = new Promise<void>((resolve) => (release = resolve));
    index = new SearchIndex(store, new DocRegistry(() => ({ whenSynced: Promise.resolve(), destroy: async () => {} }), 10), {
      dbName: indexDb,
      sliceMs: 0,
      yieldSlice: () => gate,
    });
    services = { ...services, index };
    const loading = index.load();
    render();
    type('stove');
    expect(rowTitles()).toEqual(['Stove manual', 'New page “stove”']);
    await act(async () => {
      while (index.progress()?.total === 0) await new Promise((resolve) => setTimeout(resolve, 0));
    });
    expect(document.querySelector('.search-indexing')?.textContent).toMatch(/^Indexing… \d+ of 302$/);
    await act(async () => {
      release();
      await loading;
    });
    expect(rowTitles()).toEqual(['Stove manual', 'Trip', 'New page “stove”']);
    expect(document.querySelector('.search-indexing')).toBeNull();
  });
});

describe('keys typed in a row', () => {
  it('drop a one-letter query that a newer key superseded before it ran', async () => {
    page('Heart clinic', 'visits');
    page('Harvest', 'tomatoes');
    const searched = vi.spyOn(index, 'search');
    render();
    type('h');
    type('he');
    await act(async () => {
      await new Promise((resolve) => setTimeout(resolve, 250));
    });
    const queries = searched.mock.calls.map(([q]) => q);
    expect(queries).toContain('he');
    expect(queries).not.toContain('h');
    expect(rowTitles()).toEqual(['Heart clinic', 'New page “he”']);
    // a one-letter query left alone is answered once the wait is over
    type('t');
    expect(rowTitles()).toEqual(['Heart clinic', 'New page “he”']);
    await act(async () => {
      await new Promise((resolve) => setTimeout(resolve, 250));
    });
    expect(rowTitles()).toEqual(['Harvest', 'New page “t”']);
  });
});

describe('with the index in a worker', () => {
  /** The index answering later, as a worker does: a newer request drops the one before it. */
  function answeringLater() {
    let waiting: { run: () => void } | null = null;
    const asked: string[] = [];
    const later = {
      ...services.index,
      runsOffThread: true,
      pending: () => index.pending(),
      progress: () => index.progress(),
      subscribe: (l: () => void) => index.subscribe(l),
      getVersion: () => index.getVersion(),
      request: (q: string, filters: Parameters<SearchIndex['search']>[1], limit: number, onAnswer: (hits: SearchHit[]) => void) => {
        asked.push(q);
        const entry = { run: () => onAnswer(index.search(q, filters, limit)) };
        waiting = entry;
        return () => {
          if (waiting === entry) waiting = null;
        };
      },
    };
    const answer = () =>
      act(() => {
        const entry = waiting;
        waiting = null;
        entry?.run();
      });
    return { later, asked, answer };
  }

  it('asks at every key, one letter too, and draws each answer with the query it answers', () => {
    page('Heart clinic', 'visits');
    page('Harvest', 'tomatoes');
    const { later, asked, answer } = answeringLater();
    services = { ...services, index: later };
    render();
    answer();
    expect(header()).toBe('Recent');
    type('h');
    type('he');
    expect(asked).toEqual(['', 'h', 'he']);
    // until the answer comes, the list and its last row stay as they were
    expect(rowTitles()).not.toContain('New page “he”');
    answer();
    expect(rowTitles()).toEqual(['Heart clinic', 'New page “he”']);
    expect(header()).toBe('1 result');
    // Enter before the answer to the newest key opens what that key finds
    type('harv');
    press('Enter');
    answer();
    expect(services.openPage).toHaveBeenCalledWith(store.allPages().find((p) => p.title === 'Harvest')!.id);
  });
});

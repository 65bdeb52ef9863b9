import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import * as Y from 'yjs';
import { toasts } from '../core/shared/toast';
import { WorkspaceStore } from '../core/workspace/store';
import { canMove, canTrash, copyLink, dropPage, dropPosition, moveTo, moveToTrash, toggleLock, REFUSED_MOVE, ROWS_STAY } from './pageCommands';
import { moveChoices } from './moveDialog';
import { TitleSearch } from './titleSearch';
import {
  purgeQuestion,
  purgedMessage,
  restoreFromTrash,
  restoreWithToast,
  trashListing,
  TRASH_EMPTY,
  TRASH_FOOTER,
  TRASH_NO_MATCH,
} from './trashListing';

let clock = 1_000_000;
function setup() {
  const store = new WorkspaceStore(new Y.Doc(), { now: () => clock });
  const app = { store, trashPages: (ids: readonly string[]) => store.deletePages(ids) };
  const ids: Record<string, string> = {};
  const add = (title: string, parent?: string, extra: Parameters<WorkspaceStore['createPage']>[0] = {}) =>
    (ids[title] = store.createPage({ title, parentId: parent ? ids[parent] : null, ...extra }).id);
  return { store, app, ids, add };
}

const messages = () => toasts.list().map((t) => t.message);

beforeEach(() => {
  clock = 1_000_000;
  for (const t of toasts.list()) toasts.dismiss(t.id);
});
afterEach(() => vi.restoreAllMocks());

describe('Move to Trash', () => {
  it.each([
    ['the shown page goes to its parent', 'Child', 'Child', 'parent'],
    ['a shown descendant goes to the trashed page\'s parent', 'Child', 'Grandchild', 'parent'],
    ['a shown top-level page goes home', 'Parent', 'Parent', '#/home'],
    ['another shown page stays', 'Child', 'Other', null],
  ])('%s', (_label, trash, shown, want) => {
    const { app, ids, add } = setup();
    add('Parent');
    add('Child', 'Parent');
    add('Grandchild', 'Child');
    add('Other');
    const go = vi.fn();
    moveToTrash(app, ids[trash], { shownPageId: ids[shown], go });
    if (want === null) expect(go).not.toHaveBeenCalled();
    else expect(go).toHaveBeenCalledWith(want === 'parent' ? `#/page/${ids.Parent}` : want);
  });

  it('offers Undo for 6 s, which restores exactly the trashed ids and opens the page', () => {
    const { app, store, ids, add } = setup();
    add('Page');
    add('Early', 'Page');
    add('Later', 'Page');
    clock = 2000;
    store.deletePages([ids.Early]);
    clock = 3000;
    const go = vi.fn();
    const trashed = moveToTrash(app, ids.Page, { shownPageId: null, go });
    expect(new Set(trashed)).toEqual(new Set([ids.Page, ids.Later]));
    const [t] = toasts.list();
    expect(t).toMatchObject({ message: 'Moved “Page” to Trash', duration: 6000, action: { label: 'Undo' } });
    // Whatever happens in between, Undo clears exactly these.
    store.restorePages([ids.Later]);
    store.deletePages([ids.Later]);
    toasts.runAction(t.id);
    expect(store.getPage(ids.Page)!.deletedAt).toBeNull();
    expect(store.getPage(ids.Later)!.deletedAt).toBeNull();
    expect(store.getPage(ids.Early)!.deletedAt).toBe(2000);
    expect(go).toHaveBeenCalledWith(`#/page/${ids.Page}`);
    expect(canTrash(store, ids.Early)).toBe(false);
    expect(moveToTrash(app, ids.Early, { go })).toEqual([]);
  });
});

describe('other page commands', () => {
  it('locks and unlocks without counting as an edit', () => {
    const { store, ids, add } = setup();
    add('P');
    clock += 100;
    toggleLock(store, ids.P);
    expect(store.getPage(ids.P)).toMatchObject({ locked: true, updatedAt: 1_000_000 });
    toggleLock(store, ids.P);
    expect(messages()).toEqual(['Page locked. Unlock it from the page menu to edit.', 'Page unlocked']);
  });

  it('copies the page link, or says the clipboard is unavailable', async () => {
    const writeText = vi.fn(async (_text: string) => {});
    expect(await copyLink('abc', { writeText })).toBe(true);
    expect(writeText.mock.calls[0][0]).toMatch(/#\/page\/abc$/);
    expect(await copyLink('abc', { writeText: () => Promise.reject(new Error('denied')) })).toBe(false);
    expect(await copyLink('abc', undefined)).toBe(false);
    expect(messages()).toEqual(['Link copied', "Couldn't access the clipboard", "Couldn't access the clipboard"]);
  });

  it('moves pages last under the destination, refusing rows and moves into themselves as a whole', () => {
    const { store, ids, add } = setup();
    add('A');
    add('B');
    add('B1', 'B');
    add('Dest');
    add('D1', 'Dest');
    add('R', 'Dest', { rowOf: 'db' });
    expect(moveTo(store, [ids.A, ids.B], ids.Dest)).toBe(true);
    expect(store.children(ids.Dest).map((p) => p.title)).toEqual(['D1', 'A', 'B']);
    expect(moveTo(store, [ids.A, ids.Dest], ids.B1)).toBe(false); // B1 is inside Dest
    expect(store.getPage(ids.A)!.parentId).toBe(ids.Dest);
    expect(moveTo(store, [ids.R], null)).toBe(false);
    expect(moveTo(store, [ids.A], null)).toBe(true);
    expect(messages()).toEqual(['Moved to Dest', REFUSED_MOVE, ROWS_STAY, 'Moved to Top level (Private)']);
    expect(canMove(store, ids.R)).toBe(false);
  });

  it.each([
    [0, 'before'],
    [27, 'before'],
    [28, 'inside'],
    [72, 'inside'],
    [73, 'after'],
    [100, 'after'],
  ] as const)('a drop at %i%% of the row lands %s', (at, want) => {
    expect(dropPosition(at, 100)).toBe(want);
  });

  it('drops pages before, after and inside a row, refusing a drop into a descendant', () => {
    const { store, ids, add } = setup();
    add('A');
    add('B');
    add('C');
    add('B1', 'B');
    expect(dropPage(store, ids.C, ids.A, 'before')).toBe(true);
    expect(store.children(null).map((p) => p.title)).toEqual(['C', 'A', 'B']);
    expect(dropPage(store, ids.C, ids.B1, 'after')).toBe(true);
    expect(store.children(ids.B).map((p) => p.title)).toEqual(['B1', 'C']);
    expect(dropPage(store, ids.B, ids.C, 'inside')).toBe(false);
    expect(messages()).toEqual([REFUSED_MOVE]);
  });
});

describe('Trash dialog', () => {
  function trashed() {
    const s = setup();
    const { store, add, ids } = s;
    add('Parent');
    add('Child', 'Parent');
    add('Early', 'Parent');
    add('Full', undefined, { databaseId: 'dbF' });
    add('Row', 'Full', { rowOf: 'dbF' });
    add('Loose row', 'Full', { rowOf: 'dbF' });
    clock = 2_000_000;
    store.deletePages([ids.Early]);
    clock = 1_900_000;
    store.deletePages([ids['Loose row']]);
    clock = 3_000_000;
    store.deletePages([ids.Parent]);
    return s;
  }

  it('lists what was trashed on its own, newest first, with row details', () => {
    const { store } = trashed();
    const listing = trashListing(store, '', 3_000_000 + 120_000);
    expect(listing.rows.map((r) => r.title)).toEqual(['Parent', 'Early', 'Loose row']);
    expect(listing.rows.map((r) => r.detail)).toEqual([
      'Deleted 2 minutes ago',
      'Deleted 19 minutes ago',
      'Deleted 20 minutes ago · in Full',
    ]);
    expect(listing.footer).toBe(TRASH_FOOTER);
  });

  it.each([
    ['', 3, null],
    ['PAR', 1, null],
    ['untitled', 0, TRASH_NO_MATCH],
    ['zzz', 0, TRASH_NO_MATCH],
  ])('filters by %j', (filter, count, emptyText) => {
    const { store } = trashed();
    const listing = trashListing(store, filter);
    expect(listing.rows.length).toBe(count);
    expect(listing.emptyText).toBe(emptyText);
  });

  it('finds an untitled page by "Untitled" and says when Trash is empty', () => {
    const { store, add, ids } = setup();
    expect(trashListing(store)).toMatchObject({ rows: [], emptyText: TRASH_EMPTY, footer: null });
    add('');
    store.deletePages([ids['']]);
    expect(trashListing(store, 'untit').rows.map((r) => r.title)).toEqual(['Untitled']);
  });

  it('restores what was trashed together, leaving an earlier trashed child in Trash', () => {
    const { store, ids } = trashed();
    const restored = restoreFromTrash(store, ids.Parent);
    expect(new Set(restored)).toEqual(new Set([ids.Parent, ids.Child]));
    expect(store.getPage(ids.Early)!.deletedAt).toBe(2_000_000);
    expect(trashListing(store).rows.map((r) => r.title).sort()).toEqual(['Early', 'Loose row']);
  });

  it('puts a restored child whose parent is still in Trash at the end of the top level, with an Open action', () => {
    const { store, ids } = trashed();
    const open = vi.fn();
    restoreWithToast(store, ids.Child, open);
    expect(store.getPage(ids.Child)).toMatchObject({ parentId: null, deletedAt: null });
    expect(store.children(null).map((p) => p.title)).toEqual(['Full', 'Child']);
    const [t] = toasts.list();
    expect(t).toMatchObject({ message: 'Restored “Child”', duration: 4000 });
    toasts.runAction(t.id);
    expect(open).toHaveBeenCalledWith(ids.Child);
    // A row keeps its database even when restored alone.
    restoreFromTrash(store, ids['Loose row']);
    expect(store.getPage(ids['Loose row'])!.parentId).toBe(ids.Full);
  });

  it('asks before deleting for good and reports the count', () => {
    expect(purgeQuestion([{ title: '' }])).toEqual({ title: 'Delete “Untitled” for good?', body: "This can't be undone. Version history for it is deleted too." });
    expect(purgeQuestion([{ title: 'a' }, { title: 'b' }])).toEqual({ title: 'Delete 2 pages for good?', body: "This can't be undone. Version history for them is deleted too." });
    expect([purgedMessage(1), purgedMessage(3)]).toEqual(['Deleted for good', '3 pages deleted for good']);
  });
});

describe('move dialog', () => {
  it('offers the top level and pages outside the moved ones that can hold pages', () => {
    const { store, ids, add } = setup();
    add('Moving');
    add('Inside', 'Moving');
    add('Target');
    add('Locked');
    add('Host', undefined, { databaseId: 'db' });
    add('Row', 'Host', { rowOf: 'db' });
    store.updatePage(ids.Locked, { locked: true }, { touch: false });
    const titles = new TitleSearch(store);
    const app = { store, search: (q: string, n?: number) => titles.search(q, n) };
    const choices = moveChoices(app, [ids.Moving]);
    expect(choices.topLevel).toBe('Top level (Private)');
    expect(choices.pages.map((p) => p.title)).toEqual(['Target']);
    expect(moveChoices(app, [ids.Moving], 'targt').pages.map((p) => p.title)).toEqual(['Target']);
    expect(moveChoices(app, [ids.Row, ids.Target])).toEqual({ refusal: ROWS_STAY, topLevel: null, pages: [] });
  });
});

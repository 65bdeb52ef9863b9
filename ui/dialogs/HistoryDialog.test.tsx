// @vitest-environment happy-dom
import { afterEach, expect, it, vi } from 'vitest';
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { AppCore } from '../../app/appCore';
import { createMemoryProvider } from '../../core/storage/memoryProvider';
import { toasts } from '../../core/shared/toast';
import { contentFragment, readBlocks, replaceBlocks } from '../../editor/content/blocks';
import type { BlockJson } from '../../editor/content/types';
import { AppContext } from '../app/context';
import { HistoryDialog } from './HistoryDialog';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = '';
  for (const t of toasts.list()) toasts.dismiss(t.id);
  vi.restoreAllMocks();
});

let n = 0;
const p = (text: string): BlockJson => ({ type: 'paragraph', content: [{ type: 'text', text }] });

/** A page with the given versions (oldest first) and current content, and the dialog open on it. */
async function open(history: BlockJson[][], now: BlockJson[], title = 'Plans') {
  const app = await AppCore.open(createMemoryProvider(), { searchDbName: `dlg-search-${++n}`, versionsDbName: `dlg-versions-${n}` });
  const id = app.createPage(null, title);
  const handle = app.registry.acquire(`page:${id}`);
  const doc = await handle.ready;
  for (const blocks of history) {
    replaceBlocks(contentFragment(doc), blocks);
    await app.captureVersion(id, doc, 'edit');
  }
  replaceBlocks(contentFragment(doc), now);
  const onClose = mount(app, id);
  return { app, id, doc, onClose };
}

/** Opens the dialog afresh, as the page menu would. */
function mount(app: AppCore, pageId: string) {
  act(() => root?.unmount());
  const onClose = vi.fn();
  root = createRoot(document.body.appendChild(document.createElement('div')));
  act(() =>
    root!.render(
      <AppContext.Provider value={app}>
        <HistoryDialog pageId={pageId} onClose={onClose} />
      </AppContext.Provider>,
    ),
  );
  return onClose;
}

const dialog = () => document.querySelector('[role="dialog"]') as HTMLElement;
const text = (selector: string) => [...dialog().querySelectorAll(selector)].map((el) => el.textContent);
const button = (label: string) => [...dialog().querySelectorAll('button')].find((b) => b.textContent === label) as HTMLButtonElement;
const click = (el: HTMLElement) => act(() => el.click());
/** Lets storage answer, a turn at a time inside act, until the check passes. */
async function settled(check: () => void): Promise<void> {
  for (let turn = 0; turn < 200; turn++) {
    await act(() => new Promise((resolve) => setTimeout(resolve, 5)));
    try {
      check();
      return;
    } catch {
      // not yet
    }
  }
  check();
}
const loaded = () => settled(() => expect(dialog().querySelector('.history-version, .history-none')).not.toBeNull());

it('says so when the page has no versions, and cannot restore', async () => {
  await open([], [p('Now')], '');
  expect(dialog().textContent).toContain('Loading…');
  await loaded();
  expect(text('.history-page-title')).toEqual(['Untitled']);
  expect(text('.history-none')).toEqual(['No earlier versions yet. Versions are saved as you edit (at most every 10 minutes) and when you leave a page.']);
  expect(button('Restore this version').disabled).toBe(true);
});

it('selects the newest version and shows what changed since, then the version itself', async () => {
  await open([[p('one')], [p('keep'), p('old')]], [p('keep'), p('new'), p('')]);
  await loaded();
  expect(text('.history-version-detail')).toEqual(['Edited · just now · 7 characters', 'Edited · just now · 3 characters']);
  expect(dialog().querySelector('.history-version.active .history-version-detail')!.textContent).toContain('7 characters');
  await settled(() => expect(text('.history-panel .history-heading')).toEqual(['3 blocks differ from now']));
  expect(text('.history-line')).toEqual(['keep', '−Removed: old', '+Added: new', '+Added:  ']);
  expect(dialog().querySelector('.history-del del')!.textContent).toBe('old');
  expect(dialog().querySelector('.history-add ins')!.textContent).toBe('new');

  click(button('This version'));
  expect(text('.history-panel .history-heading')).toEqual([]);
  expect(text('.history-line')).toEqual(['keep', 'old']);

  click(dialog().querySelectorAll<HTMLButtonElement>('.history-version')[1]);
  expect(text('.history-line')).toEqual(['one']);
  click(button('Changes since'));
  expect(text('.history-panel .history-heading')).toEqual(['4 blocks differ from now']);
});

it('says "Same as now" when nothing differs, and when a version was empty', async () => {
  const { app, id, doc } = await open([[p('same')]], [p('same')]);
  await loaded();
  await settled(() => expect(text('.history-panel .history-heading')).toEqual(['Same as now']));
  // An emptied page saves an empty version once it has history.
  replaceBlocks(contentFragment(doc), []);
  await app.captureVersion(id, doc, 'close');
  mount(app, id);
  await loaded();
  click(button('This version'));
  expect(dialog().textContent).toContain('This version was empty.');
});

it('restores the selected version, tells the user and closes', async () => {
  const { app, id, doc, onClose } = await open([[p('old')]], [p('new')]);
  const at = (await act(() => app.versions.list(id)))[0].at;
  await loaded();
  click(button('Restore this version'));
  await settled(() => expect(onClose).toHaveBeenCalled());
  expect(readBlocks(contentFragment(doc))).toEqual([p('old')]);
  expect(toasts.list().map((t) => t.message)).toEqual([`Restored the version from ${new Date(at).toLocaleString('en-US', { dateStyle: 'medium', timeStyle: 'short' })}`]);
  const saved = await act(() => app.versions.list(id));
  expect(saved.map((v) => v.reason)).toEqual(['restore', 'edit']);
});

it('shows a failed restore inside the dialog and lets the user try again', async () => {
  const { app, onClose } = await open([[p('old')]], [p('new')]);
  vi.spyOn(app, 'restoreVersion').mockRejectedValue(new Error('This version is damaged and can’t be restored.'));
  await loaded();
  click(button('Restore this version'));
  await settled(() => expect(dialog().querySelector('[role="alert"]')?.textContent).toBe('This version is damaged and can’t be restored.'));
  expect(onClose).not.toHaveBeenCalled();
  expect(button('Restore this version').disabled).toBe(false);
});

it('does not restore on a locked page, and says why', async () => {
  const { app, id } = await open([[p('old')]], [p('new')]);
  await loaded();
  act(() => app.store.updatePage(id, { locked: true }));
  expect(button('Restore this version').disabled).toBe(true);
  expect(dialog().textContent).toContain('Unlock the page to restore');
});

it('shows what it can of a damaged version', async () => {
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  const { app, id } = await open([], [p('now')]);
  act(() => root?.unmount());
  await app.versions.add({ pageId: id, at: Date.now(), title: '', state: new Uint8Array([7, 7, 7]), chars: 4, reason: 'edit' });
  mount(app, id);
  await loaded();
  await settled(() => expect(text('.history-panel .history-heading')).toEqual(['1 block differs from now']));
  expect(dialog().textContent).toContain('This version was empty.');
});

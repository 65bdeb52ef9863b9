import { describe, expect, it } from 'vitest';
import type { ToastOptions } from '../../core/shared/toast';
import { testWorkspace } from '../model/testWorkspace';
import type { KitMenuEntry } from './kit';
import { copyToClipboard, deleteRowsWithUndo, rowActionEntries } from './rowActions';

function setup() {
  const t = testWorkspace();
  const db = t.dbs.create({ inline: false, name: 'Tasks', blankRows: 0 });
  const rows = ['a', 'b'].map((title) => t.dbs.addRow(db.id, { title }));
  const toasts: { message: string; options?: ToastOptions }[] = [];
  return { ...t, id: db.id, rows, toasts, toast: (message: string, options?: ToastOptions) => toasts.push({ message, options }) };
}

const item = (entries: KitMenuEntry[], id: string) => {
  const e = entries.find((x) => x.id === id);
  if (!e || (e.kind !== undefined && e.kind !== 'item')) throw new Error(`no item ${id}`);
  return e;
};

describe('row actions', () => {
  it.each([
    [1, 'Page deleted'],
    [2, '2 pages deleted'],
  ])('deleting %i row(s) says %j for 6 s and Undo restores them', (n, message) => {
    const t = setup();
    deleteRowsWithUndo(t.dbs, t.rows.slice(0, n), t.toast);
    expect(t.dbs.rows(t.id)).toHaveLength(2 - n);
    expect(t.toasts[0].message).toBe(message);
    expect(t.toasts[0].options?.duration).toBe(6000);
    expect(t.toasts[0].options?.action?.label).toBe('Undo');
    t.toasts[0].options!.action!.run();
    expect(t.dbs.rows(t.id).map((r) => r.id)).toEqual(t.rows);
  });

  it('offers Open, Duplicate, Copy link and Delete, the changes disabled when read-only', async () => {
    const t = setup();
    const opened: string[] = [];
    const copied: string[] = [];
    const clipboard = { writeText: async (text: string) => void copied.push(text) };
    const entries = rowActionEntries(t.rows[0], { store: t.dbs, toast: t.toast, openRow: (id) => opened.push(id), link: (id) => `app#/page/${id}`, clipboard }, true);
    expect(entries.map((e) => (e.kind === undefined || e.kind === 'item' ? e.label : null)).filter(Boolean)).toEqual([
      'Open', 'Duplicate', 'Copy link', 'Delete',
    ]);
    item(entries, 'open').run();
    expect(opened).toEqual([t.rows[0]]);
    item(entries, 'duplicate').run();
    expect(t.dbs.rows(t.id).map((r) => r.title)).toEqual(['a', 'a', 'b']);
    item(entries, 'copy-link').run();
    await Promise.resolve();
    expect(copied).toEqual([`app#/page/${t.rows[0]}`]);
    expect(item(entries, 'delete').danger).toBe(true);
    const readOnly = rowActionEntries(t.rows[0], { store: t.dbs, toast: t.toast, openRow: () => {} }, false);
    expect(['open', 'duplicate', 'copy-link', 'delete'].map((id) => item(readOnly, id).disabled === true)).toEqual([false, true, false, true]);
  });

  it('says when the clipboard refuses', async () => {
    const said: string[] = [];
    const ok = await copyToClipboard('x', (m) => said.push(m), { writeText: () => Promise.reject(new Error('denied')) });
    expect(ok).toBe(false);
    expect(await copyToClipboard('x', (m) => said.push(m), undefined)).toBe(false);
    expect(await copyToClipboard('x', (m) => said.push(m), { writeText: async () => {} })).toBe(true);
    expect(said).toEqual(["Couldn't access the clipboard", "Couldn't access the clipboard", 'Link copied']);
  });
});

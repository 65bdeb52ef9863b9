// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import { BlockEditor } from '../editor';
import type { BlockJson } from '../content/types';
import type { EditorHost, PageBrief } from '../host';
import { dateEditingPos } from './dateEditing';

const editors: BlockEditor[] = [];
afterEach(() => {
  while (editors.length) editors.pop()!.destroy();
});

/** A host over a little map of pages that tells its listeners when a page changes. */
function liveHost(pages: Record<string, PageBrief>) {
  const listeners = new Set<() => void>();
  const opened: string[] = [];
  let version = 0;
  const host = {
    pageId: 'here',
    getPage: (id: string) => pages[id],
    subscribe: (l: () => void) => {
      listeners.add(l);
      return () => listeners.delete(l);
    },
    getVersion: () => version,
    openPage: (id: string) => opened.push(id),
    people: () => [],
    searchPages: () => [],
  } as unknown as EditorHost;
  const change = (id: string, patch: Partial<PageBrief> | null) => {
    if (patch === null) delete pages[id];
    else pages[id] = { ...pages[id], ...patch };
    version++;
    for (const l of [...listeners]) l();
  };
  return { host, opened, change };
}

const mention = (attrs: Record<string, unknown>): BlockJson => ({ type: 'mention', attrs: { mentionId: 'abcdefghij', ...attrs } });

function editorWith(host: EditorHost, inline: BlockJson[], editable = true): HTMLElement {
  const mount = document.createElement('div');
  document.body.append(mount);
  const editor = new BlockEditor(mount, { host, content: [{ type: 'paragraph', content: inline }], editable });
  editors.push(editor);
  return mount;
}

const budget: PageBrief = { id: 'b', title: 'Budget', icon: '💰', isDatabase: false };

describe('page mentions', () => {
  it('show the live icon and title, and open the page', () => {
    const { host, opened, change } = liveHost({ b: { ...budget } });
    const mount = editorWith(host, [mention({ kind: 'page', id: 'b', label: 'Old name' })]);
    const el = mount.querySelector<HTMLElement>('.mention.mention-page')!;
    expect(el.getAttribute('role')).toBe('link');
    expect(el.textContent).toBe('💰Budget');
    change('b', { title: '', icon: null });
    expect(el.textContent).toBe('📄Untitled');
    el.click();
    expect(opened).toEqual(['b']);
  });

  it.each([
    ['the stored label', 'Budget', 'Budget'],
    ['"Page not found" without a label', null, 'Page not found'],
  ])('of a purged page show %s and do nothing when clicked', (_name, label, title) => {
    const { host, opened, change } = liveHost({ b: { ...budget } });
    const mount = editorWith(host, [mention({ kind: 'page', id: 'b', label })]);
    change('b', null);
    const el = mount.querySelector<HTMLElement>('.mention-page')!;
    expect(el.querySelector('.mention-title')!.textContent).toBe(title);
    el.click();
    expect(opened).toEqual([]);
  });
});

describe('person and date mentions', () => {
  it.each([
    ['Ada', '@Ada'],
    [null, '@Someone'],
  ])('a person labelled %o reads %s', (label, text) => {
    const mount = editorWith(liveHost({}).host, [mention({ kind: 'person', id: 'u1', label })]);
    expect(mount.querySelector('.mention.mention-person')!.textContent).toBe(text);
  });

  it('a date with a past reminder shows its day, the bell and its classes', () => {
    const mount = editorWith(liveHost({}).host, [mention({ kind: 'date', id: '2000-01-02', label: 'Remind: x', reminderAt: 946_800_000_000 })]);
    const el = mount.querySelector('.mention.mention-date')!;
    expect(el.classList.contains('has-reminder')).toBe(true);
    expect(el.classList.contains('is-past')).toBe(true);
    expect(el.querySelector('.mention-text')!.textContent).toBe('@January 2, 2000');
    expect(el.querySelector('[aria-label="Reminder set"]')).not.toBeNull();
  });

  it.each([
    [true, 1],
    [false, null],
  ])('clicking a date when editable is %s opens its editor at %o', (editable, pos) => {
    const mount = document.createElement('div');
    document.body.append(mount);
    const editor = new BlockEditor(mount, {
      host: liveHost({}).host,
      content: [{ type: 'paragraph', content: [mention({ kind: 'date', id: '2026-05-13' })] }],
      editable,
    });
    editors.push(editor);
    mount.querySelector<HTMLElement>('.mention-date')!.click();
    expect(dateEditingPos(editor.view.state)).toBe(pos);
    expect(mount.querySelector('.mention-bell')).toBeNull();
  });
});

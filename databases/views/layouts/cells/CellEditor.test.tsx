// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import { act } from 'react';
import type { PropertyType } from '../../../model/types';
import { byLabel, click, fixture, key, mount, type, unmount } from '../testing';
import { CellEditor } from './CellEditor';

afterEach(unmount);

/** One row with one property of the type, and its editor open over an anchor. */
function open(kind: PropertyType, value?: unknown, config: Record<string, unknown> = {}) {
  const f = fixture('table');
  const db = f.db();
  const p = f.dbs.addProperty(db.id, { type: kind, name: 'Field', config });
  const rowId = f.dbs.addRow(db.id, { title: 'Row', values: value === undefined ? {} : { [p.id]: value } });
  const anchor = document.createElement('button');
  document.body.append(anchor);
  let closed = 0;
  mount(f, ({ ctx }) => (closed === 0 ? <CellEditor store={ctx.store} database={ctx.database} propertyId={p.id} rowId={rowId} anchor={anchor} onClose={() => closed++} /> : null));
  const dialog = () => document.querySelector('[role="dialog"][aria-label="Edit Field"]');
  return { f, p, rowId, anchor, dialog, value: () => f.dbs.row(rowId)!.values[p.id], closed: () => closed };
}

describe('cell editors', () => {
  it.each([
    ['1,200', 1200],
    ['  42 ', 42],
    ['', undefined],
  ])('the number editor stores %j as %s on Enter', (text, want) => {
    const e = open('number', 7);
    const input = e.dialog()!.querySelector('input')!;
    expect(document.activeElement).toBe(input);
    type(input, text);
    key(input, 'Enter');
    expect(e.value()).toBe(want);
    expect(e.closed()).toBe(1);
    expect(document.activeElement).toBe(e.anchor);
  });

  it('keeps the number when the text does not read, and warns', () => {
    const e = open('number', 7);
    const input = e.dialog()!.querySelector('input')!;
    type(input, '12abc');
    expect(e.dialog()!.textContent).toContain('Enter a number');
    key(input, 'Enter');
    expect(e.value()).toBe(7);
  });

  it('reads "15%" as 0.15 under the percent format', () => {
    const e = open('number', undefined, { number: { format: 'percent', decimals: null, showAs: 'number', divideBy: 100 } });
    const input = e.dialog()!.querySelector('input')!;
    type(input, '15%');
    key(input, 'Enter');
    expect(e.value()).toBe(0.15);
  });

  it('creates an option from the search and picks it; a select closes after a pick', () => {
    const e = open('select');
    const search = byLabel('Search or create an option for Field')!;
    expect(document.activeElement).toBe(search);
    type(search, 'Urgent');
    expect(e.dialog()!.textContent).toContain('Create');
    key(search, 'Enter');
    const option = e.f.db().properties.find((p) => p.id === e.p.id)!.options!.find((o) => o.name === 'Urgent')!;
    expect(e.value()).toBe(option.id);
    expect(e.closed()).toBe(1);
  });

  it('toggles options of a multi-select and removes the last with Backspace', () => {
    const e = open('multi_select', undefined, { options: [{ id: 'a', name: 'Alpha', color: 'red' }, { id: 'b', name: 'Beta', color: 'blue' }] });
    click(byLabel('Alpha', e.dialog()!.querySelector('[role="listbox"]')!)?.closest('[role="option"]'));
    click([...e.dialog()!.querySelectorAll('[role="option"]')][1]);
    expect(e.value()).toEqual(['a', 'b']);
    key(byLabel('Search or create an option for Field'), 'Backspace');
    expect(e.value()).toEqual(['a']);
    expect(e.closed()).toBe(0);
  });

  it('renames, recolours and deletes an option from its edit menu', () => {
    const e = open('select', 'a', { options: [{ id: 'a', name: 'Alpha', color: 'red' }, { id: 'b', name: 'Beta', color: 'blue' }] });
    const options = () => e.f.db().properties.find((p) => p.id === e.p.id)!.options!;
    click(byLabel('Edit option Alpha'));
    const name = byLabel('Option name')!;
    type(name, '  Apex ');
    act(() => name.dispatchEvent(new FocusEvent('focusout', { bubbles: true })));
    expect(options().find((o) => o.id === 'a')?.name).toBe('Apex');
    click(byLabel('Edit option Beta'));
    const colours = document.querySelector('[role="group"][aria-label="Colours"]')!;
    expect(colours.querySelector('[aria-pressed="true"]')?.textContent).toBe('Blue');
    click([...colours.querySelectorAll('button')].find((b) => b.textContent === 'Green'));
    expect(options().find((o) => o.id === 'b')?.color).toBe('green');
    click(byLabel('Delete', document.querySelector('[aria-label="Edit option Beta"][role="group"]')!));
    expect(options().map((o) => o.id)).toEqual(['a']);
    expect(e.closed()).toBe(0);
  });

  it('writes the text on close, trimmed for links, and shows the link warning', () => {
    const e = open('url');
    const box = e.dialog()!.querySelector('textarea')!;
    type(box, '  ftp://x  ');
    expect(e.dialog()!.textContent).toContain('Only web, mail and phone links can be opened');
    key(box, 'Escape');
    expect(e.value()).toBe('ftp://x');
  });

  it('picks a day on the month grid and clears the value', () => {
    const e = open('date', { start: '2026-03-04' });
    click(byLabel('2026-03-10'));
    expect(e.value()).toEqual({ start: '2026-03-10' });
    click(byLabel('Clear'));
    expect(e.value()).toBeUndefined();
  });

  it('toggles the acting user in the person editor', () => {
    const e = open('person');
    const you = e.dialog()!.querySelector('[role="option"]')!;
    expect(document.activeElement).toBe(you);
    click(you);
    expect(e.value()).toEqual(['me']);
    key(you, 'Enter');
    expect(e.value()).toBeUndefined();
  });

  it('adds a file by link and refuses other schemes', () => {
    const e = open('files');
    const link = byLabel('Paste a link to a file')!;
    type(link, 'javascript:alert(1)');
    click(byLabel('Add'));
    expect(e.value()).toBeUndefined();
    type(link, 'https://example.com/files/plan%20b.pdf');
    click(byLabel('Add'));
    expect(e.value()).toEqual([{ src: 'https://example.com/files/plan%20b.pdf', name: 'plan b.pdf', size: 0 }]);
  });

  it('links a related row and creates one from the search', () => {
    const f = fixture('table');
    const db = f.db();
    const other = f.dbs.create({ inline: false, name: 'People', view: 'table', blankRows: 0 });
    const ada = f.dbs.addRow(other.id, { title: 'Ada' });
    const p = f.dbs.addProperty(db.id, { type: 'relation', name: 'Field', config: { relation: { databaseId: other.id, relatedPropertyId: null, limit: 'none' } } });
    const rowId = f.dbs.addRow(db.id, { title: 'Row' });
    const anchor = document.createElement('button');
    document.body.append(anchor);
    mount(f, ({ ctx }) => <CellEditor store={ctx.store} database={ctx.database} propertyId={p.id} rowId={rowId} anchor={anchor} onClose={() => {}} />);
    const search = byLabel('Link or create a page in People…')!;
    expect(document.activeElement).toBe(search);
    click(byLabel('Ada'));
    expect(f.dbs.row(rowId)!.values[p.id]).toEqual([ada]);
    type(search, 'Bo');
    key(search, 'Enter');
    const bo = f.dbs.rows(other.id).find((r) => r.title === 'Bo')!;
    expect(f.dbs.row(rowId)!.values[p.id]).toEqual([ada, bo.id]);
  });

  it('links the row titled as the search on Enter, and moves through the list with Up and Down', () => {
    const f = fixture('table');
    const db = f.db();
    const other = f.dbs.create({ inline: false, name: 'Clients', view: 'table', blankRows: 0 });
    const acmeInc = f.dbs.addRow(other.id, { title: 'Acme Inc' });
    const acme = f.dbs.addRow(other.id, { title: 'Acme' });
    const p = f.dbs.addProperty(db.id, { type: 'relation', name: 'Field', config: { relation: { databaseId: other.id, relatedPropertyId: null, limit: 'none' } } });
    const rowId = f.dbs.addRow(db.id, { title: 'Row' });
    const anchor = document.createElement('button');
    document.body.append(anchor);
    mount(f, ({ ctx }) => <CellEditor store={ctx.store} database={ctx.database} propertyId={p.id} rowId={rowId} anchor={anchor} onClose={() => {}} />);
    const search = byLabel('Link or create a page in Clients…')!;
    const highlighted = () => document.getElementById(search.getAttribute('aria-activedescendant') ?? '')?.textContent ?? null;
    const value = () => f.dbs.row(rowId)!.values[p.id];

    type(search, 'Acme');
    expect(highlighted()).toBe('Acme');
    key(search, 'Enter');
    expect(value()).toEqual([acme]);
    expect(f.dbs.rows(other.id)).toHaveLength(2);

    // Without an exact title nothing is highlighted: Down goes to the first line, Up wraps to "New page".
    type(search, 'Acm');
    expect(highlighted()).toBeNull();
    key(search, 'ArrowDown');
    expect(highlighted()).toBe('Acme');
    key(search, 'ArrowDown');
    expect(highlighted()).toBe('Acme Inc');
    key(search, 'ArrowDown');
    expect(highlighted()).toBe('New page “Acm”');
    key(search, 'ArrowDown');
    expect(highlighted()).toBe('Acme');
    key(search, 'ArrowUp');
    key(search, 'ArrowUp');
    expect(highlighted()).toBe('Acme Inc');
    key(search, 'Enter');
    expect(value()).toEqual([acme, acmeInc]);
  });

  it('says so when the related database is gone', () => {
    const e = open('relation', undefined, { relation: { databaseId: 'gone', relatedPropertyId: null, limit: 'none' } });
    expect(e.dialog()!.textContent).toBe('The related database was deleted. Edit the property to pick another.');
  });
});

// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { installFormulaComputer } from '../compute/install';
import { testWorkspace } from '../model/testWorkspace';
import { FormulaEditor } from './FormulaEditor';
import { ViewKitContext } from './kit';
import { testKit } from './testKit';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = '';
});

/** A database with a number "Price" (3 on the row "Apple") and a formula "Total", its editor open. */
function open(expression = '') {
  const t = testWorkspace();
  installFormulaComputer(t.dbs);
  const db = t.dbs.create({ inline: false, name: 'Prices', view: 'table', blankRows: 0 });
  const price = t.dbs.addProperty(db.id, { type: 'number', name: 'Price' });
  const total = t.dbs.addProperty(db.id, { type: 'formula', name: 'Total', config: { formula: { expression } } });
  t.dbs.addRow(db.id, { title: 'Apple', values: { [price.id]: 3 } });
  let closed = 0;
  act(() => root?.unmount());
  const host = document.createElement('div');
  document.body.append(host);
  root = createRoot(host);
  act(() =>
    root!.render(
      <ViewKitContext.Provider value={testKit}>
        <FormulaEditor store={t.dbs} database={t.dbs.database(db.id)!} property={t.dbs.prop(db.id, total.id)} onClose={() => closed++} />
      </ViewKitContext.Provider>,
    ),
  );
  const box = document.querySelector<HTMLTextAreaElement>('textarea[aria-label="Formula"]')!;
  return { box, stored: () => t.dbs.prop(db.id, total.id).formula?.expression, closed: () => closed };
}

function typeText(box: HTMLTextAreaElement, text: string) {
  const setter = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value')!.set!;
  act(() => {
    setter.call(box, text);
    box.setSelectionRange(text.length, text.length);
    box.dispatchEvent(new Event('input', { bubbles: true }));
  });
}
const press = (box: HTMLElement, key: string, init: KeyboardEventInit = {}) =>
  act(() => {
    box.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...init }));
  });
const options = () => [...document.querySelectorAll('[role="option"]')].map((o) => o.querySelector('.db-formula-label')?.textContent);
const active = () => document.querySelector('[role="option"][aria-selected="true"] .db-formula-label')?.textContent;
const status = () => document.querySelector('[role="status"]')?.textContent;
const flushFrames = () => act(async () => void (await new Promise((r) => requestAnimationFrame(() => r(null)))));

describe('the formula editor', () => {
  it('opens suggestions with Ctrl+Space, cycles with Up and Down, and Escape closes only the list', () => {
    const e = open();
    expect(options()).toEqual([]);
    press(e.box, ' ', { ctrlKey: true, code: 'Space' });
    expect(options().slice(0, 3)).toEqual(['Name', 'Tags', 'Price']);
    expect(active()).toBe('Name');
    press(e.box, 'ArrowUp');
    expect(active()).toBe(options().at(-1));
    press(e.box, 'ArrowDown');
    expect(active()).toBe('Name');
    press(e.box, 'Escape');
    expect(options()).toEqual([]);
    expect(e.closed()).toBe(0);
    expect(document.querySelector('[aria-label="Properties and functions"]')).not.toBeNull();
  });

  it('inserts with Tab, keeps the list open after a function, and previews the first row', async () => {
    const e = open();
    typeText(e.box, 'rou');
    expect(active()).toBe('round');
    press(e.box, 'Tab');
    await flushFrames();
    expect(e.box.value).toBe('round()');
    // The list stays for the function's arguments.
    expect(options()).toContain('Price');
    typeText(e.box, 'round(prop("Pr');
    expect(options()).toEqual(['Price']);
    press(e.box, 'Enter');
    expect(e.box.value).toBe('round(prop("Price")');
    typeText(e.box, 'round(prop("Price") / 2)');
    expect(status()).toBe('= 2 for “Apple”');
  });

  it('stores on Ctrl+Enter, stays open on an error, and Cancel stores nothing', () => {
    const e = open('1');
    typeText(e.box, 'prop("Total")');
    expect(status()).toBe('No property named "Total"');
    press(e.box, 'Enter', { ctrlKey: true });
    expect(e.stored()).toBe('prop("Total")');
    expect(e.closed()).toBe(0);
    typeText(e.box, 'prop("Price") + 1');
    press(e.box, 'Enter', { ctrlKey: true });
    expect(e.stored()).toBe('prop("Price") + 1');
    expect(e.closed()).toBe(1);

    const again = open('7');
    typeText(again.box, '8');
    act(() => [...document.querySelectorAll('button')].find((b) => b.textContent === 'Cancel')!.click());
    expect(again.stored()).toBe('7');
  });
});

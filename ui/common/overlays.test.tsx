// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, useState } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { Dialog } from './Dialog';
import { Menu, type MenuEntry } from './Menu';
import { Popover } from './Popover';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = '';
});

function mount(node: React.ReactNode): HTMLElement {
  const host = document.createElement('div');
  document.body.append(host);
  root = createRoot(host);
  act(() => root!.render(node));
  return host;
}

const key = (el: Element, k: string, init: KeyboardEventInit = {}) =>
  act(() => {
    el.dispatchEvent(new KeyboardEvent('keydown', { key: k, bubbles: true, ...init }));
  });

describe('Dialog', () => {
  it('focuses inside, closes on Escape, and gives focus back', () => {
    function Harness() {
      const [open, setOpen] = useState(false);
      return (
        <>
          <button id="opener" onClick={() => setOpen(true)}>
            Open
          </button>
          {open && (
            <Dialog label="Rename" onClose={() => setOpen(false)}>
              <input id="first" />
              <button id="last">Save</button>
            </Dialog>
          )}
        </>
      );
    }
    mount(<Harness />);
    const opener = document.getElementById('opener')!;
    opener.focus();
    act(() => opener.click());
    const dialog = document.querySelector('[role="dialog"]')!;
    expect(dialog.getAttribute('aria-modal')).toBe('true');
    expect(dialog.getAttribute('aria-label')).toBe('Rename');
    expect(document.activeElement?.id).toBe('first');
    key(document.activeElement!, 'Escape');
    expect(document.querySelector('[role="dialog"]')).toBeNull();
    expect(document.activeElement).toBe(opener);
  });

  it('closes on a click on the backdrop but not inside', () => {
    const onClose = vi.fn();
    mount(
      <Dialog label="Trash" onClose={onClose}>
        <p id="inside">Hello</p>
      </Dialog>,
    );
    act(() => document.getElementById('inside')!.dispatchEvent(new MouseEvent('mousedown', { bubbles: true })));
    expect(onClose).not.toHaveBeenCalled();
    act(() => document.querySelector('.dialog-backdrop')!.dispatchEvent(new MouseEvent('mousedown', { bubbles: true })));
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});

describe('Menu', () => {
  it('moves with the arrows past disabled entries, runs on click, and closes on Escape', () => {
    const ran: string[] = [];
    const onClose = vi.fn();
    const entries: MenuEntry[] = [
      { id: 'a', label: 'First', run: () => ran.push('a') },
      { id: 'b', label: 'Off', disabled: true, run: () => ran.push('b') },
      { kind: 'separator', id: 's' },
      { id: 'c', label: 'Last', run: () => ran.push('c') },
    ];
    const anchor = document.createElement('button');
    document.body.append(anchor);
    mount(<Menu label="Page actions" entries={entries} anchor={anchor} onClose={onClose} />);
    const menu = document.querySelector('[role="menu"]')!;
    expect(menu.getAttribute('aria-label')).toBe('Page actions');
    expect(document.activeElement?.textContent).toBe('First');
    key(document.activeElement!, 'ArrowDown');
    expect(document.activeElement?.textContent).toBe('Last');
    key(document.activeElement!, 'ArrowDown');
    expect(document.activeElement?.textContent).toBe('First');
    const off = [...menu.querySelectorAll('[role="menuitem"]')].find((el) => el.textContent === 'Off') as HTMLElement;
    act(() => off.click());
    expect(ran).toEqual([]);
    act(() => (document.activeElement as HTMLElement).click());
    expect(ran).toEqual(['a']);
    expect(onClose).toHaveBeenCalledTimes(1);
    key(menu, 'Escape');
    expect(onClose).toHaveBeenCalledTimes(2);
    expect(document.activeElement).toBe(anchor);
  });
});

describe('Popover', () => {
  // A field that stores on leaving, as the database panels' fields do.
  function Harness({ saved }: { saved: string[] }) {
    const [open, setOpen] = useState(true);
    const [anchor, setAnchor] = useState<HTMLElement | null>(null);
    return (
      <>
        <button id="anchor" ref={setAnchor}>
          Anchor
        </button>
        <button id="outside">Outside</button>
        {open && anchor && (
          <Popover label="Settings" anchor={anchor} onClose={() => setOpen(false)}>
            <input id="field" defaultValue="" onBlur={(e) => saved.push(e.target.value)} />
          </Popover>
        )}
      </>
    );
  }

  it.each([
    ['a press outside', () => document.getElementById('outside')!.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }))],
    ['Escape', () => document.getElementById('field')!.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }))],
  ])('lets the focused field save before %s closes it', (_, close) => {
    const saved: string[] = [];
    mount(<Harness saved={saved} />);
    const field = document.getElementById('field') as HTMLInputElement;
    field.focus();
    field.value = 'Labels';
    act(() => {
      close();
    });
    expect(document.querySelector('[role="dialog"]')).toBeNull();
    expect(saved).toEqual(['Labels']);
  });

  it('stays open for a press inside it or on its anchor', () => {
    mount(<Harness saved={[]} />);
    for (const id of ['field', 'anchor'])
      act(() => {
        document.getElementById(id)!.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
      });
    expect(document.querySelector('[role="dialog"]')).not.toBeNull();
  });

  it('stays open for a press in a panel opened from it, and closes with it', () => {
    function Nested() {
      const [open, setOpen] = useState(true);
      const [anchor, setAnchor] = useState<HTMLElement | null>(null);
      const [inner, setInner] = useState<HTMLElement | null>(null);
      return (
        <>
          <button ref={setAnchor}>Anchor</button>
          {open && anchor && (
            <Popover label="Outer" anchor={anchor} onClose={() => setOpen(false)}>
              <button ref={setInner}>Type</button>
              {inner && (
                <Popover label="Inner" anchor={inner} onClose={() => {}}>
                  <button id="choice">Formula</button>
                </Popover>
              )}
            </Popover>
          )}
        </>
      );
    }
    mount(<Nested />);
    act(() => {
      document.getElementById('choice')!.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
    });
    expect(document.querySelector('[aria-label="Outer"]')).not.toBeNull();
    act(() => {
      document.body.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
    });
    expect(document.querySelector('[aria-label="Outer"]')).toBeNull();
  });
});

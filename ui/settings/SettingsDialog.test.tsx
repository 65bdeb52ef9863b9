// @vitest-environment happy-dom
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PrefsStore } from '../../core/prefs/prefs';
import { SettingsDialog } from './SettingsDialog';
import { ShortcutSheet } from './ShortcutSheet';
import type { SettingsWorkspace } from './sections';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

/** A workspace stand-in with a name and a few pages. */
function fakeWorkspace(pages: { id: string; title: string }[] = []): SettingsWorkspace & { stored: string } {
  const listeners = new Set<() => void>();
  let version = 0;
  const ws = {
    stored: '',
    name(value?: string) {
      if (value !== undefined) {
        ws.stored = value;
        version++;
        listeners.forEach((l) => l());
      }
      return ws.stored || 'My workspace';
    },
    favorites: () => [],
    children: () => pages,
    subscribe: (l: () => void) => (listeners.add(l), () => listeners.delete(l)),
    getVersion: () => version,
  };
  return ws;
}

let root: Root;
let host: HTMLElement;

beforeEach(() => {
  host = document.createElement('div');
  document.body.append(host);
  root = createRoot(host);
});

afterEach(() => {
  act(() => root.unmount());
  document.body.innerHTML = '';
});

function render(node: React.ReactNode) {
  act(() => root.render(node));
}

const byLabel = (label: string) => document.querySelector<HTMLElement>(`[aria-label="${label}"]`);

function press(target: Element, init: KeyboardEventInit) {
  act(() => {
    target.dispatchEvent(new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init }));
  });
}

function click(target: Element) {
  act(() => {
    (target as HTMLElement).click();
  });
}

function typeInto(input: HTMLInputElement, value: string) {
  act(() => {
    const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
    setter.call(input, value);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

/** Opens an app-drawn drop-down and chooses the entry of `value`. */
function chooseIn(button: HTMLButtonElement, value: string): void {
  act(() => button.click());
  const item = document.querySelector<HTMLButtonElement>(`[role="menu"] [data-entry="choice-${value}"]`);
  if (!item) throw new Error(`no choice ${value}`);
  act(() => item.click());
}

describe('settings dialog', () => {
  it('opens on the requested section, else on account', () => {
    const prefs = new PrefsStore(null);
    render(<SettingsDialog store={fakeWorkspace()} section="shortcuts" onClose={() => {}} prefs={prefs} apple={false} />);
    expect(document.querySelector('[aria-current="page"]')?.textContent).toBe('Keyboard shortcuts');
    render(<SettingsDialog key="again" store={fakeWorkspace()} section="members" onClose={() => {}} prefs={prefs} apple={false} />);
    expect(document.querySelector('[aria-current="page"]')?.textContent).toBe('Account');
    const nav = document.querySelector('nav[aria-label="Settings sections"]');
    expect([...nav!.querySelectorAll('button')].map((b) => b.textContent)).toEqual([
      'Account',
      'Appearance',
      'Start-up',
      'Language & region',
      'Keyboard shortcuts',
      'Notifications',
    ]);
  });

  it('lists a section drawn elsewhere only when its view is given', () => {
    const prefs = new PrefsStore(null);
    render(<SettingsDialog store={fakeWorkspace()} section="data" onClose={() => {}} prefs={prefs} apple={false} extraSections={{ data: () => <p>Backups here</p> }} />);
    expect(document.querySelector('[aria-current="page"]')?.textContent).toBe('Data & backups');
    expect(document.body.textContent).toContain('Backups here');
  });

  it('writes the user’s name and the workspace name, an empty workspace name reading as the default', () => {
    const prefs = new PrefsStore(null);
    const ws = fakeWorkspace();
    render(<SettingsDialog store={ws} onClose={() => {}} prefs={prefs} apple={false} />);
    const [yourName, workspaceName] = [...document.querySelectorAll<HTMLInputElement>('input.field')];
    typeInto(yourName, 'Ada');
    expect(prefs.get().name).toBe('Ada');
    typeInto(workspaceName, '  Lab notes ');
    expect(ws.stored).toBe('Lab notes');
    typeInto(workspaceName, '');
    expect(ws.name()).toBe('My workspace');
    expect(workspaceName.value).toBe('');
  });

  it('records a custom shortcut, refuses the bad ones with their reasons, and resets', () => {
    const prefs = new PrefsStore(null);
    render(<SettingsDialog store={fakeWorkspace()} section="shortcuts" onClose={() => {}} prefs={prefs} apple={false} />);
    const keyButton = byLabel('New page: Ctrl N. Press to change.')!;
    click(keyButton);
    expect(keyButton.textContent).toBe('Press keys…');

    const alert = () => document.querySelector('[role="alert"]')?.textContent;
    press(keyButton, { key: 'n', code: 'KeyN' });
    expect(alert()).toBe('Shortcuts need Ctrl/⌘ or Alt, so they don’t get in the way of typing.');
    press(keyButton, { key: 'b', code: 'KeyB', ctrlKey: true });
    expect(alert()).toBe('Ctrl B is used by the editor or browser.');
    press(keyButton, { key: 'k', code: 'KeyK', ctrlKey: true });
    expect(alert()).toBe('Ctrl K is already “Search”.');
    press(keyButton, { key: 'Control', code: 'ControlLeft', ctrlKey: true });
    expect(alert()).toBe('Ctrl K is already “Search”.');
    expect(prefs.get().keymap).toEqual({});

    press(keyButton, { key: 'j', code: 'KeyJ', ctrlKey: true, altKey: true });
    expect(prefs.get().keymap).toEqual({ newPage: 'Mod+Alt+J' });
    expect(alert()).toBeUndefined();
    expect(byLabel('New page: Ctrl Alt J. Press to change.')).not.toBeNull();

    click(byLabel('Reset New page to Ctrl N')!);
    expect(prefs.get().keymap).toEqual({});
    expect(byLabel('Reset New page to Ctrl N')).toBeNull();
  });

  it('Escape stops recording without closing the dialog or changing the shortcut', () => {
    const prefs = new PrefsStore(null);
    const onClose = vi.fn();
    render(<SettingsDialog store={fakeWorkspace()} section="shortcuts" onClose={onClose} prefs={prefs} apple={true} />);
    const keyButton = byLabel('Search: ⌘ K. Press to change.')!;
    click(keyButton);
    press(keyButton, { key: 'Escape', code: 'Escape' });
    expect(onClose).not.toHaveBeenCalled();
    expect(keyButton.textContent).toBe('⌘ K');
    expect(prefs.get().keymap).toEqual({});
  });

  it('a recorded key press never reaches the window', () => {
    const prefs = new PrefsStore(null);
    const seen = vi.fn();
    window.addEventListener('keydown', seen);
    render(<SettingsDialog store={fakeWorkspace()} section="shortcuts" onClose={() => {}} prefs={prefs} apple={false} />);
    const keyButton = byLabel('Go back: Ctrl [. Press to change.')!;
    click(keyButton);
    press(keyButton, { key: 'p', code: 'KeyP', ctrlKey: true });
    window.removeEventListener('keydown', seen);
    expect(seen).not.toHaveBeenCalled();
  });

  it('choosing a specific start-up page takes the first top-level page', () => {
    const prefs = new PrefsStore(null);
    render(<SettingsDialog store={fakeWorkspace([{ id: 'p1', title: 'First' }, { id: 'p2', title: '' }])} section="startup" onClose={() => {}} prefs={prefs} apple={false} />);
    const select = document.querySelector<HTMLButtonElement>('[role="combobox"]')!;
    chooseIn(select, 'page');
    expect(prefs.get()).toMatchObject({ startup: 'page', startupPage: 'p1' });
    const pageSelect = document.querySelectorAll<HTMLButtonElement>('[role="combobox"]')[1]!;
    act(() => pageSelect.click());
    expect([...document.querySelectorAll('[role="menu"] [role="menuitem"]')].map((o) => o.textContent)).toEqual(['First', 'Untitled']);
  });
});

describe('appearance and region', () => {
  const choose = chooseIn;

  it('the theme row names the toggle shortcut in effect and writes the theme', () => {
    const prefs = new PrefsStore(null);
    prefs.set({ keymap: { toggleTheme: 'Mod+Alt+D' } });
    render(<SettingsDialog store={fakeWorkspace()} section="appearance" onClose={() => {}} prefs={prefs} apple={true} />);
    expect(document.body.textContent).toContain('Shortcut: ⌘ ⌥ D');
    const [theme, font] = document.querySelectorAll<HTMLButtonElement>('[role="combobox"]');
    choose(theme!, 'dark');
    choose(font!, 'serif');
    expect(prefs.get()).toMatchObject({ theme: 'dark', defaultFont: 'serif' });
  });

  it('the format example follows the chosen locale', () => {
    const prefs = new PrefsStore(null);
    render(<SettingsDialog store={fakeWorkspace()} section="region" onClose={() => {}} prefs={prefs} apple={false} />);
    const [locale, week] = document.querySelectorAll<HTMLButtonElement>('[role="combobox"]');
    choose(locale!, 'de-DE');
    expect(document.body.textContent).toContain('Example: Sa., 14. März 2026 · 1.234,5');
    choose(week!, 'monday');
    expect(prefs.get()).toMatchObject({ locale: 'de-DE', weekStart: 'monday' });
  });
});

describe('shortcut sheet', () => {
  it('shows the shortcut in effect of each command', () => {
    const prefs = new PrefsStore(null);
    prefs.set({ keymap: { newPage: 'Mod+Alt+N' } });
    render(<ShortcutSheet onClose={() => {}} prefs={prefs} apple={false} />);
    const rows = [...document.querySelectorAll('.shortcut-sheet-row')].map((r) => [r.querySelector('dt')?.textContent, r.querySelector('dd')?.textContent]);
    expect(rows).toContainEqual(['Ctrl Alt N', 'New page']);
    expect(rows).toContainEqual(['Ctrl Shift ⌫', 'Open trash']);
    expect(document.querySelector('[role="dialog"]')?.getAttribute('aria-label')).toBe('Keyboard shortcuts');
  });
});

import { describe, expect, it } from 'vitest';
import { PrefsStore, type ThemeSetting } from './prefs';
import { resolveTheme, startTheme, toggledTheme, type MatchMedia } from './theme';
import { handleGlobalKey, type CommandContext } from './commands';
import { shortcutSheet } from './shortcutSheet';

/** A platform colour scheme that tests can flip, with real change listeners. */
function fakeScheme(dark: boolean) {
  const target = new EventTarget();
  const list = {
    get matches() {
      return dark;
    },
    addEventListener: (type: string, fn: EventListener) => target.addEventListener(type, fn),
    removeEventListener: (type: string, fn: EventListener) => target.removeEventListener(type, fn),
  };
  const matchMedia = ((q: string) => {
    if (q !== '(prefers-color-scheme: dark)') throw new Error(`unexpected query ${q}`);
    return list;
  }) as unknown as MatchMedia;
  return {
    matchMedia,
    set(next: boolean) {
      dark = next;
      target.dispatchEvent(new Event('change'));
    },
  };
}

/** A root element stand-in that records its attributes. */
function fakeRoot() {
  const attrs = new Map<string, string>();
  return {
    getAttribute: (n: string) => attrs.get(n) ?? null,
    setAttribute: (n: string, v: string) => void attrs.set(n, v),
    get theme() {
      return attrs.get('data-theme');
    },
  } as unknown as Element & { theme: string | undefined };
}

describe('theme', () => {
  it.each<[ThemeSetting, boolean, string]>([
    ['system', false, 'light'],
    ['system', true, 'dark'],
    ['light', true, 'light'],
    ['dark', false, 'dark'],
  ])('%s with a dark platform %s is %s', (setting, dark, expected) => {
    expect(resolveTheme(setting, dark)).toBe(expected);
  });

  it('follows the platform live only while the setting is "system"', () => {
    const scheme = fakeScheme(false);
    const root = fakeRoot();
    const store = new PrefsStore(null);
    const stop = startTheme(store, { matchMedia: scheme.matchMedia, root });
    expect(root.theme).toBe('light');
    scheme.set(true);
    expect(root.theme).toBe('dark');
    store.set({ theme: 'light' });
    expect(root.theme).toBe('light');
    scheme.set(false);
    scheme.set(true);
    expect(root.theme).toBe('light');
    store.set({ theme: 'system' });
    expect(root.theme).toBe('dark');
    stop();
    store.set({ theme: 'light' });
    expect(root.theme).toBe('dark');
  });

  it('stops following after the disposer', () => {
    const scheme = fakeScheme(false);
    const root = fakeRoot();
    const store = new PrefsStore(null);
    startTheme(store, { matchMedia: scheme.matchMedia, root })();
    scheme.set(true);
    store.set({ name: 'x' });
    expect(root.theme).toBe('light');
  });

  it('without matchMedia the system setting is light', () => {
    const root = fakeRoot();
    startTheme(new PrefsStore(null), { matchMedia: null, root });
    expect(root.theme).toBe('light');
  });

  it.each([
    ['system', true, 'light'],
    ['system', false, 'dark'],
    ['dark', false, 'light'],
    ['light', true, 'dark'],
  ] as const)('toggling from %s (platform dark %s) stores an explicit %s', (setting, dark, expected) => {
    const store = new PrefsStore(null);
    store.set({ theme: setting });
    expect(toggledTheme(store, fakeScheme(dark).matchMedia)).toBe(expected);
  });

  it('the toggle command writes an explicit theme', () => {
    const store = new PrefsStore(null);
    const ctx = { prefs: store } as unknown as CommandContext;
    handleGlobalKey(
      { key: 'L', code: 'KeyL', ctrlKey: true, shiftKey: true, metaKey: false, altKey: false, target: null, preventDefault() {} },
      ctx,
      { apple: false, hasSelection: () => false },
    );
    // Node has no matchMedia, so "system" counts as light and flips to dark.
    expect(store.get().theme).toBe('dark');
  });
});

describe('shortcut sheet', () => {
  it('opens with the commands in effect, then the fixed sections', () => {
    const sheet = shortcutSheet({ newPage: 'Mod+Alt+N' }, false);
    expect(sheet.map((s) => s.title)).toEqual(['General', 'Text', 'Blocks', 'Markdown']);
    expect(sheet[0].rows[2]).toEqual({ keys: 'Ctrl Alt N', label: 'New page' });
    expect(sheet[0].rows).toHaveLength(10);
    expect(sheet[1].rows[0]).toEqual({ keys: 'Ctrl B', label: 'Bold' });
  });

  it('uses the Mac symbols on Apple platforms', () => {
    const sheet = shortcutSheet({}, true);
    expect(sheet[0].rows[4]).toEqual({ keys: '⌘ ⇧ L', label: 'Toggle dark mode' });
    const blocks = sheet.find((s) => s.title === 'Blocks')!;
    expect(blocks.rows.find((r) => r.label === 'Turn into heading 1 / 2 / 3')?.keys).toBe('⌘ ⌥ 1 / 2 / 3');
    expect(blocks.rows.find((r) => r.label === 'Indent / outdent list items')?.keys).toBe('Tab / ⇧ Tab');
  });
});

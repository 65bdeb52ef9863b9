import { describe, expect, it, vi } from 'vitest';
import { DEFAULT_PREFS, loadPrefs, localeInEffect, PREFS_KEY, PrefsStore, validatePrefs, type PrefsStorage } from './prefs';
import { firstDayOfWeek, localeFirstDay } from './weekStart';

/** A storage over a plain map, optionally failing its reads or writes. */
function memoryStorage(initial?: string, fail: { read?: boolean; write?: boolean } = {}): PrefsStorage & { data: Map<string, string> } {
  const data = new Map<string, string>();
  if (initial !== undefined) data.set(PREFS_KEY, initial);
  return {
    data,
    getItem(key) {
      if (fail.read) throw new Error('SecurityError');
      return data.get(key) ?? null;
    },
    setItem(key, value) {
      if (fail.write) throw new Error('QuotaExceededError');
      data.set(key, value);
    },
  };
}

describe('stored preferences', () => {
  it.each([
    ['missing', undefined],
    ['not JSON', '{theme: dark'],
    ['JSON null', 'null'],
    ['an array', '["dark"]'],
    ['a number', '42'],
    ['a string', '"dark"'],
    ['an empty object', '{}'],
  ])('%s gives the defaults', (_name, stored) => {
    expect(loadPrefs(memoryStorage(stored))).toEqual(DEFAULT_PREFS);
  });

  it('an unreadable storage gives the defaults', () => {
    expect(loadPrefs(memoryStorage('{"theme":"dark"}', { read: true }))).toEqual(DEFAULT_PREFS);
    expect(new PrefsStore(null).get()).toEqual(DEFAULT_PREFS);
  });

  it.each([
    ['theme', 'dark', 'dark'],
    ['theme', 'blue', 'system'],
    ['theme', 1, 'system'],
    ['name', 'Ada', 'Ada'],
    ['name', '', ''],
    ['name', 7, 'You'],
    ['sidebarWidth', 300, 300],
    ['sidebarWidth', 10, 200],
    ['sidebarWidth', 9000, 480],
    ['sidebarWidth', 250.6, 251],
    ['sidebarWidth', '300', 240],
    ['sidebarWidth', null, 240],
    ['sidebarCollapsed', true, true],
    ['sidebarCollapsed', 'true', false],
    ['expanded', { a: true, b: false, c: 'yes', d: 1 }, { a: true, b: false }],
    ['expanded', ['a'], {}],
    ['dbViews', { 'db:main': 'v1', 'db:x': 3, 'db:y': '' }, { 'db:main': 'v1' }],
    ['startup', 'page', 'page'],
    ['startup', 'first', 'last'],
    ['startupPage', 'p1', 'p1'],
    ['startupPage', 12, null],
    ['startupPage', '', null],
    ['lastPage', 'p2', 'p2'],
    ['defaultFont', 'serif', 'serif'],
    ['defaultFont', 'comic', 'default'],
    ['weekStart', 'monday', 'monday'],
    ['weekStart', 'friday', 'auto'],
    ['locale', 'de-DE', 'de-DE'],
    ['locale', 'en-gb', 'en-GB'],
    ['locale', 'not a locale!', ''],
    ['locale', 5, ''],
    ['backupSchedule', 'weekly', 'weekly'],
    ['backupSchedule', 'hourly', 'daily'],
    ['backupKeep', 14, 14],
    ['backupKeep', 5, 7],
    ['backupKeep', '30', 7],
    ['lastBackupAt', 1700000000000, 1700000000000],
    ['lastBackupAt', Number.NaN, null],
    ['lastBackupAt', 'yesterday', null],
    ['keymap', { newPage: 'Mod+Alt+N', search: 4, trash: '' }, { newPage: 'Mod+Alt+N' }],
    ['keymap', 'Mod+N', {}],
    ['intro', false, false],
    ['intro', 0, true],
    ['introSound', false, false],
    ['lastMap', 'm1', 'm1'],
    ['lastMap', {}, null],
  ])('field %s stored as %j reads as %j', (key, stored, expected) => {
    const loaded = loadPrefs(memoryStorage(JSON.stringify({ [key]: stored })));
    expect(loaded[key as keyof typeof loaded]).toEqual(expected);
  });

  it('one bad field leaves the good ones alone', () => {
    const loaded = loadPrefs(memoryStorage(JSON.stringify({ theme: 'neon', name: 'Ada', sidebarWidth: 'wide', intro: false, extra: 1 })));
    expect(loaded).toEqual({ ...DEFAULT_PREFS, name: 'Ada', intro: false });
    expect('extra' in loaded).toBe(false);
  });

  it('records come back frozen', () => {
    const loaded = validatePrefs({ expanded: { a: true } });
    expect(Object.isFrozen(loaded)).toBe(true);
    expect(Object.isFrozen(loaded.expanded)).toBe(true);
  });
});

describe('PrefsStore', () => {
  it('merges a write, stores the whole object and notifies', () => {
    const storage = memoryStorage(JSON.stringify({ name: 'Ada' }));
    const store = new PrefsStore(storage);
    const listener = vi.fn();
    store.subscribe(listener);
    store.set({ theme: 'dark' });
    expect(store.get()).toMatchObject({ name: 'Ada', theme: 'dark' });
    expect(JSON.parse(storage.data.get(PREFS_KEY)!)).toEqual({ ...DEFAULT_PREFS, name: 'Ada', theme: 'dark' });
    expect(listener).toHaveBeenCalledTimes(1);
    expect(store.getVersion()).toBe(1);
  });

  it('an invalid value in a write keeps the current one', () => {
    const store = new PrefsStore(memoryStorage());
    store.set({ theme: 'dark' });
    store.set({ theme: 'purple' as never, sidebarWidth: 999 });
    expect(store.get().theme).toBe('dark');
    expect(store.get().sidebarWidth).toBe(480);
  });

  it('an empty patch only notifies', () => {
    const storage = memoryStorage();
    const store = new PrefsStore(storage);
    const before = store.get();
    const listener = vi.fn();
    store.subscribe(listener);
    store.set({});
    expect(listener).toHaveBeenCalledTimes(1);
    expect(store.get()).toBe(before);
    expect(storage.data.has(PREFS_KEY)).toBe(false);
  });

  it('a failed write keeps the value for this window', () => {
    const store = new PrefsStore(memoryStorage(undefined, { write: true }));
    expect(() => store.set({ name: 'Grace' })).not.toThrow();
    expect(store.get().name).toBe('Grace');
  });

  it('a later store reads what an earlier one wrote', () => {
    const storage = memoryStorage();
    new PrefsStore(storage).set({ keymap: { newPage: 'Mod+Alt+N' }, lastPage: 'p1' });
    expect(new PrefsStore(storage).get()).toMatchObject({ keymap: { newPage: 'Mod+Alt+N' }, lastPage: 'p1' });
  });

  it('unsubscribing stops notifications', () => {
    const store = new PrefsStore(memoryStorage());
    const listener = vi.fn();
    const off = store.subscribe(listener);
    off();
    store.set({ intro: false });
    expect(listener).not.toHaveBeenCalled();
  });
});

describe('locale and first day of the week', () => {
  it('an empty locale means the browser’s', () => {
    expect(localeInEffect(DEFAULT_PREFS)).toBeUndefined();
    expect(localeInEffect({ ...DEFAULT_PREFS, locale: 'fr-FR' })).toBe('fr-FR');
  });

  it.each([
    ['sunday', '', 'de-DE', 0],
    ['monday', '', 'en-US', 1],
    ['auto', 'en-GB', 'en-US', 1],
    ['auto', 'en-US', 'de-DE', 0],
    ['auto', '', 'de-DE', 1],
    ['auto', '', undefined, 0],
  ] as const)('weekStart %s with locale %j and browser %j gives %i', (weekStart, locale, language, day) => {
    expect(firstDayOfWeek({ ...DEFAULT_PREFS, weekStart, locale }, language)).toBe(day);
  });

  it('a tag the platform cannot read gives Sunday', () => {
    expect(localeFirstDay('??')).toBe(0);
  });
});

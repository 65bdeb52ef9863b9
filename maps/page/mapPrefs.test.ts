import { expect, it } from 'vitest';
import { MAP_PREF_DEFAULTS, MAP_PREFS_KEY, MapPrefs, readMapPrefs } from './mapPrefs';

it.each([
  ['nothing stored', null, MAP_PREF_DEFAULTS],
  ['unreadable text', '{not json', MAP_PREF_DEFAULTS],
  ['a list', '[1]', MAP_PREF_DEFAULTS],
  ['values merged over the defaults', '{"panel":false,"canvas":"light"}', { ...MAP_PREF_DEFAULTS, panel: false, canvas: 'light' }],
  ['wrong types ignored', '{"panel":"no","canvas":"blue","minimap":0}', MAP_PREF_DEFAULTS],
])('reads %s', (_name, text, values) => {
  expect(readMapPrefs(text)).toEqual(values);
});

it('stores a change, tells listeners, and survives a failing write', () => {
  const saved = new Map<string, string>();
  const prefs = new MapPrefs({ getItem: (k) => saved.get(k) ?? null, setItem: (k, v) => void saved.set(k, v) });
  let heard = 0;
  prefs.subscribe(() => heard++);
  prefs.set({ panel: false });
  expect(JSON.parse(saved.get(MAP_PREFS_KEY)!).panel).toBe(false);
  expect(new MapPrefs({ getItem: (k) => saved.get(k) ?? null, setItem: () => {} }).get().panel).toBe(false);
  const failing = new MapPrefs({
    getItem: () => null,
    setItem: () => {
      throw new Error('full');
    },
  });
  failing.set({ minimap: false });
  expect(failing.get().minimap).toBe(false);
  expect(heard).toBe(1);
});

it('follows a change made in another window, and stops when disposed', () => {
  const prefs = new MapPrefs({ getItem: () => null, setItem: () => {} });
  const target = new EventTarget();
  const stop = prefs.followOtherWindows(target as never);
  let heard = 0;
  prefs.subscribe(() => heard++);
  const storage = (key: string | null, newValue: string | null) => target.dispatchEvent(Object.assign(new Event('storage'), { key, newValue }));
  storage('workspace-prefs', '{"animation":false}');
  expect(heard).toBe(0);
  storage(MAP_PREFS_KEY, '{"canvas":"light","minimap":false}');
  expect(prefs.get()).toEqual({ ...MAP_PREF_DEFAULTS, canvas: 'light', minimap: false });
  // Storage cleared in the other window: back to the defaults.
  storage(null, null);
  expect(prefs.get()).toEqual(MAP_PREF_DEFAULTS);
  stop();
  storage(MAP_PREFS_KEY, '{"panel":false}');
  expect(prefs.get().panel).toBe(true);
  expect(heard).toBe(2);
});

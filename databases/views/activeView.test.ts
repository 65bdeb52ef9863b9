import { describe, expect, it } from 'vitest';
import { view } from '../compute/records';
import { activeViewOf, rememberView, viewPrefKey } from './activeView';

const a = view('a');
const b = view('b');

describe('the active view', () => {
  it.each([
    ['the remembered view', [a, b], 'b', 'b'],
    ['the first view when nothing is remembered', [a, b], undefined, 'a'],
    ['the first view once the remembered one is gone', [a, b], 'gone', 'a'],
  ])('is %s', (_, views, remembered, expected) => {
    expect(activeViewOf(views, remembered)?.id).toBe(expected);
  });

  it('is none for a set without views', () => {
    expect(activeViewOf([], 'a')).toBeNull();
  });

  it('is remembered per database and set, keeping the other sets', () => {
    let stored: Record<string, string> = { 'db:link:x': 'v9' };
    let writes = 0;
    const prefs = {
      get: () => ({ dbViews: stored }),
      set: (patch: { dbViews: Record<string, string> }) => {
        writes++;
        stored = patch.dbViews;
      },
    };
    rememberView(prefs, 'db', 'main', 'b');
    expect(stored).toEqual({ 'db:link:x': 'v9', 'db:main': 'b' });
    rememberView(prefs, 'db', 'main', 'b');
    expect(writes).toBe(1);
    expect(viewPrefKey('db', 'main')).toBe('db:main');
  });
});

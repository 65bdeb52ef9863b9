import { describe, expect, it, vi } from 'vitest';
import { discardIdPool, ID_ALPHABET, newId } from './newId';
import { compareOrder, keyBetween, FIRST_KEY } from './orderKey';
import { relativeTime, shortDate } from './relativeTime';
import { roundHalfUp } from './round';
import { ToastStack } from './toast';

describe('newId', () => {
  it('draws from the alphabet with the asked length', () => {
    for (const n of [8, 10, 12, 16, 2000]) expect(newId(n)).toMatch(new RegExp(`^[${ID_ALPHABET.replace('-', '\\-')}]{${n}}$`));
  });
  it('reads bytes from the last to the first, like nanoid', () => {
    const bytes = new Uint8Array([0, 1, 2, 63, 64, 255]);
    discardIdPool();
    const spy = vi.spyOn(crypto, 'getRandomValues').mockImplementation(((a: Uint8Array) => { a.set(bytes); return a; }) as never);
    try {
      expect(newId(6)).toBe('tutesu');
    } finally {
      spy.mockRestore();
      discardIdPool();
    }
  });
  it('draws bytes in batches, refills when they run out, and never reuses one', () => {
    discardIdPool();
    let draws = 0;
    let next = 0;
    // A counter source: every byte ever handed out is distinct (mod 64 per position), so reuse would show.
    const spy = vi.spyOn(crypto, 'getRandomValues').mockImplementation(((a: Uint8Array) => {
      draws++;
      for (let i = 0; i < a.length; i++) a[i] = next++ & 255;
      return a;
    }) as never);
    try {
      const ids = Array.from({ length: 300 }, () => newId(10));
      // 128 ids a draw: three draws for 300, each id the next ten bytes, last byte first.
      expect(draws).toBe(3);
      const expected = ids.map((_, k) => {
        const start = Math.floor(k / 128) * 1280 + (k % 128) * 10;
        let want = '';
        for (let i = start + 9; i >= start; i--) want += ID_ALPHABET[i & 63];
        return want;
      });
      expect(ids).toEqual(expected);
      // A longer id than the pool was sized for still gets fresh bytes of its own length.
      expect(newId(2000)).toHaveLength(2000);
      expect(draws).toBe(4);
    } finally {
      spy.mockRestore();
      discardIdPool();
    }
  });
});

describe('OrderKey', () => {
  it.each([
    [null, null, FIRST_KEY],
    ['a0', null, 'a1'],
    [null, 'a0', 'Zz'],
    ['a0', 'a1', 'a0V'],
    ['a1', 'a1', 'a2'], // equal bounds: the upper one is dropped
    ['a2', 'a1', 'a3'], // inverted bounds too
  ])('between %s and %s is %s', (lo, hi, want) => {
    const key = keyBetween(lo, hi);
    expect(key).toBe(want);
    if (lo) expect(key > lo).toBe(true);
  });
  it('sorts equal keys by id', () => {
    const list = [{ order: 'a1', id: 'b' }, { order: 'a1', id: 'a' }, { order: 'a0', id: 'z' }];
    expect(list.sort(compareOrder).map((x) => x.id)).toEqual(['z', 'a', 'b']);
  });
  it('survives a malformed stored key', () => {
    expect(typeof keyBetween('???', null)).toBe('string');
  });
});

describe('relativeTime', () => {
  const now = new Date(2026, 5, 15, 12, 0, 0).getTime();
  it.each([
    [10_000, 'just now'],
    [44_999, 'just now'],
    [45_000, '1 minute ago'],
    [90_000, '2 minutes ago'],
    [59 * 60_000, '59 minutes ago'],
    [60 * 60_000, '1 hour ago'],
    [23 * 3_600_000, '23 hours ago'],
    [24 * 3_600_000, 'Yesterday'],
    [3 * 86_400_000, '3 days ago'],
  ])('%d ms ago reads %s', (ago, want) => expect(relativeTime(now - ago, now)).toBe(want));
  it('shows a short date after a week, with the year only when it differs', () => {
    expect(relativeTime(new Date(2026, 2, 4).getTime(), now)).toBe('Mar 4');
    expect(shortDate(new Date(2025, 11, 31).getTime(), now)).toBe('Dec 31, 2025');
  });
});

it('rounds halves upward', () => {
  expect([2.5, -2.5, 1.49, 0.5].map(roundHalfUp)).toEqual([3, -2, 1, 1]);
});

describe('ToastStack', () => {
  it('stacks in arrival order, expires, and runs an action once', () => {
    vi.useFakeTimers();
    const stack = new ToastStack();
    const run = vi.fn();
    const a = stack.show('First');
    stack.show('Second', { duration: 6000, action: { label: 'Undo', run } });
    expect(stack.list().map((t) => t.message)).toEqual(['First', 'Second']);
    vi.advanceTimersByTime(3200);
    expect(stack.list().map((t) => t.message)).toEqual(['Second']);
    const b = stack.list()[0].id;
    stack.runAction(b);
    stack.runAction(b);
    expect(run).toHaveBeenCalledTimes(1);
    expect(stack.list()).toEqual([]);
    expect(a).not.toBe(b);
    vi.useRealTimers();
  });
});

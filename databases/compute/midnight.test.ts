import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { RowComputer } from '../model/computer';
import { installComputer, MidnightClock } from './midnight';

describe('midnight clock', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 2, 4, 23, 58));
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it('ticks at local midnight in an idle window, and not before', () => {
    const clock = new MidnightClock();
    const ticks: number[] = [];
    clock.subscribe(() => ticks.push(clock.getVersion()));
    const stop = clock.start();
    vi.advanceTimersByTime(60_000);
    expect(ticks).toEqual([]);
    vi.advanceTimersByTime(61_000);
    expect(ticks).toEqual([1]);
    vi.advanceTimersByTime(23 * 3_600_000);
    expect(ticks).toEqual([1]);
    vi.advanceTimersByTime(3_600_000);
    expect(ticks).toEqual([1, 2]);
    stop();
    vi.advanceTimersByTime(48 * 3_600_000);
    expect(ticks).toEqual([1, 2]);
  });

  it('notices a day change after the machine slept past midnight', () => {
    const clock = new MidnightClock();
    let ticks = 0;
    clock.subscribe(() => ticks++);
    clock.start();
    // The clock jumps two days ahead without the timer firing on time.
    vi.setSystemTime(new Date(2026, 2, 7, 9, 0));
    vi.advanceTimersByTime(3_600_000);
    expect(ticks).toBe(1);
    clock.dispose();
  });

  it('plugs in a fresh computer at midnight so "today" moves on', () => {
    const made: number[] = [];
    const factory = (): RowComputer => {
      const now = Date.now();
      made.push(now);
      return { now, value: () => null };
    };
    let current: RowComputer | null = null;
    let pending: (() => RowComputer) | null = null;
    const store = {
      useComputer(f: () => RowComputer) {
        pending = f;
        current = null;
      },
      computer(): RowComputer {
        current ??= (pending as () => RowComputer)();
        return current;
      },
    };
    const { clock, dispose } = installComputer(store, factory);
    const before = store.computer().now;
    expect(store.computer().now).toBe(before);
    vi.advanceTimersByTime(3 * 60_000);
    expect(clock.getVersion()).toBe(1);
    const after = store.computer().now;
    expect(new Date(after).getDate()).toBe(5);
    expect(new Date(before).getDate()).toBe(4);
    dispose();
  });
});

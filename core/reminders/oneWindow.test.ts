import { describe, expect, it, vi } from 'vitest';
import { fakeLockManager as lockManager } from './fakeLockManager';
import { inOneWindow, type LockManagerLike } from './oneWindow';

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('inOneWindow', () => {
  it('runs the job in the first window only, and hands it on when that window stops', async () => {
    const locks = lockManager();
    const runs: string[] = [];
    const job = (who: string) => () => {
      runs.push(`start ${who}`);
      return () => runs.push(`stop ${who}`);
    };
    const stopA = inOneWindow('tesk-reminders-w', job('A'), locks);
    const stopB = inOneWindow('tesk-reminders-w', job('B'), locks);
    const stopC = inOneWindow('tesk-reminders-w', job('C'), locks);
    const other = inOneWindow('tesk-reminders-v', job('V'), locks);
    await flush();
    expect(runs).toEqual(['start A', 'start V']);
    stopC(); // gives up waiting: never starts
    stopA();
    await flush();
    expect(runs).toEqual(['start A', 'start V', 'stop A', 'start B']);
    stopB();
    other();
    stopB(); // twice changes nothing
    await flush();
    expect(runs).toEqual(['start A', 'start V', 'stop A', 'start B', 'stop B', 'stop V']);
    expect(locks.holders()).toBe(0);
  });

  it('runs here at once without a lock manager, or when the lock manager fails', async () => {
    const job = vi.fn(() => () => {});
    inOneWindow('x', job, null)();
    expect(job).toHaveBeenCalledTimes(1);
    const broken: LockManagerLike = { request: () => Promise.reject(new Error('SecurityError')) };
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const stop = inOneWindow('x', job, broken);
    await flush();
    expect(job).toHaveBeenCalledTimes(2);
    expect(warn).toHaveBeenCalledWith(expect.stringContaining('[reminders]'), expect.any(Error));
    stop();
    warn.mockRestore();
  });
});

import { describe, expect, it } from 'vitest';
import { preloadWhenIdle, type IdleScheduler } from './idlePreload';

/** A hand-driven clock and idle queue: each step runs what is due, in order. */
function harness() {
  const waits: { ms: number; task: () => void; live: boolean }[] = [];
  const idles: { task: () => void; live: boolean }[] = [];
  const idle: IdleScheduler = (task) => {
    const entry = { task, live: true };
    idles.push(entry);
    return () => (entry.live = false);
  };
  const wait = (ms: number, task: () => void) => {
    const entry = { ms, task, live: true };
    waits.push(entry);
    return () => (entry.live = false);
  };
  const runWaits = () => waits.splice(0).forEach((w) => w.live && w.task());
  const runIdle = async () => {
    for (const entry of idles.splice(0)) if (entry.live) entry.task();
    await new Promise((r) => setTimeout(r, 0));
  };
  return { idle, wait, waits, idles, runWaits, runIdle };
}

describe('preloadWhenIdle', () => {
  it('waits for the delay, then loads one module per idle moment, in order, past failures', async () => {
    const h = harness();
    const order: string[] = [];
    const load = (name: string, fails = false) => () => {
      order.push(name);
      return fails ? Promise.reject(new Error('offline')) : Promise.resolve();
    };
    let done = 0;
    preloadWhenIdle([load('settings'), load('export', true), load('maps')], { delayMs: 2000, idle: h.idle, wait: h.wait, onDone: () => done++ });
    expect(h.waits.map((w) => w.ms)).toEqual([2000]);
    await h.runIdle();
    expect(order).toEqual([]);
    h.runWaits();
    for (const expected of [['settings'], ['settings', 'export'], ['settings', 'export', 'maps']]) {
      await h.runIdle();
      expect(order).toEqual(expected);
    }
    expect(done).toBe(1);
  });

  it.each([
    ['before the delay ends', 0],
    ['between two loads', 1],
  ])('stops %s when disposed', async (_when, loadsFirst) => {
    const h = harness();
    const order: number[] = [];
    const loads = [0, 1, 2].map((n) => () => (order.push(n), Promise.resolve()));
    let done = false;
    const stop = preloadWhenIdle(loads, { delayMs: 10, idle: h.idle, wait: h.wait, onDone: () => (done = true) });
    if (loadsFirst > 0) {
      h.runWaits();
      await h.runIdle();
    }
    stop();
    h.runWaits();
    for (let i = 0; i < 4; i++) await h.runIdle();
    expect(order).toEqual(loadsFirst > 0 ? [0] : []);
    expect(done).toBe(false);
  });
});

import { afterEach, describe, expect, it, vi } from 'vitest';
import * as Y from 'yjs';
import { EDIT_INTERVAL_MS, watchVersions } from './watch';
import type { VersionReason } from './versionStore';

const MINUTE = 60_000;

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

/** A watched document whose captures are recorded. */
function watched(hasVersion = true) {
  const doc = new Y.Doc();
  const reasons: VersionReason[] = [];
  const stop = watchVersions(doc, {
    hasVersion: () => Promise.resolve(hasVersion),
    capture: (reason) => {
      reasons.push(reason);
      return Promise.resolve();
    },
  });
  const type = (text = 'x') => doc.getText('t').insert(0, text);
  return { doc, reasons, stop, type };
}

describe('watchVersions', () => {
  it('captures a first version only for a page without one', async () => {
    const fresh = watched(false);
    await fresh.stop();
    expect(fresh.reasons).toEqual(['first']);
    const old = watched(true);
    await old.stop();
    expect(old.reasons).toEqual([]);
  });

  it('takes two "edit" versions and one "close" over 25 minutes of steady editing', async () => {
    vi.useFakeTimers();
    const { reasons, stop, type } = watched();
    for (let minute = 0; minute < 25; minute++) {
      type();
      vi.advanceTimersByTime(MINUTE);
    }
    expect(reasons).toEqual(['edit', 'edit']);
    await stop();
    expect(reasons).toEqual(['edit', 'edit', 'close']);
  });

  it('counts the interval from the first edit not yet captured; later edits do not restart it', () => {
    vi.useFakeTimers();
    const { reasons, type } = watched();
    type();
    vi.advanceTimersByTime(EDIT_INTERVAL_MS - 1000);
    type();
    vi.advanceTimersByTime(999);
    expect(reasons).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(reasons).toEqual(['edit']);
    // Nothing edited since: no timer, and closing saves nothing.
    vi.advanceTimersByTime(EDIT_INTERVAL_MS * 3);
    expect(reasons).toEqual(['edit']);
  });

  it('saves nothing on close without edits, and ignores remote updates', async () => {
    vi.useFakeTimers();
    const { doc, reasons, stop } = watched();
    const peer = new Y.Doc();
    peer.getText('t').insert(0, 'from elsewhere');
    Y.applyUpdate(doc, Y.encodeStateAsUpdate(peer), 'remote');
    vi.advanceTimersByTime(EDIT_INTERVAL_MS * 2);
    await stop();
    expect(reasons).toEqual([]);
  });

  it('stops listening when stopped; a second stop captures nothing more', async () => {
    vi.useFakeTimers();
    const { reasons, stop, type } = watched();
    type();
    await stop();
    type();
    vi.advanceTimersByTime(EDIT_INTERVAL_MS);
    await stop();
    expect(reasons).toEqual(['close']);
  });

  it('drops capture failures and keeps watching', async () => {
    vi.useFakeTimers();
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const doc = new Y.Doc();
    const reasons: VersionReason[] = [];
    const stop = watchVersions(doc, {
      hasVersion: () => Promise.reject(new Error('database unavailable')),
      capture: (reason) => {
        reasons.push(reason);
        return Promise.reject(new Error('database unavailable'));
      },
    });
    doc.getText('t').insert(0, 'a');
    vi.advanceTimersByTime(EDIT_INTERVAL_MS);
    doc.getText('t').insert(0, 'b');
    await expect(stop()).resolves.toBeUndefined();
    expect(reasons).toEqual(['edit', 'close']);
    expect(warn).toHaveBeenCalled();
  });
});

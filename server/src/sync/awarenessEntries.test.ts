import * as encoding from 'lib0/encoding';
import { describe, expect, it, vi } from 'vitest';
import * as awarenessProtocol from 'y-protocols/awareness';
import * as Y from 'yjs';
import { filterAwareness, splitAwareness } from './awarenessEntries';

/** An awareness update with one entry per [clientId, state]. */
function update(...entries: Array<[number, unknown]>): Uint8Array {
  const e = encoding.createEncoder();
  encoding.writeVarUint(e, entries.length);
  for (const [clientId, state] of entries) {
    encoding.writeVarUint(e, clientId);
    encoding.writeVarUint(e, 1);
    encoding.writeVarString(e, JSON.stringify(state));
  }
  return encoding.toUint8Array(e);
}

/** What an awareness makes of the update: client id to state. */
function applied(data: Uint8Array): Record<number, unknown> {
  const awareness = new awarenessProtocol.Awareness(new Y.Doc());
  awarenessProtocol.applyAwarenessUpdate(awareness, data, 'test');
  const states = Object.fromEntries([...awareness.getStates()].filter(([id]) => id !== awareness.clientID));
  awareness.destroy();
  return states;
}

const user = (n: number, pad = 0) => ({ user: { id: `u${n}`, name: `Person ${n}` }, note: 'x'.repeat(pad) });

describe('awareness entries', () => {
  it('keeps only the clients asked for, and refuses what does not parse', () => {
    const data = update([1, user(1)], [2, user(2, 50)], [3, null]);
    expect(applied(filterAwareness(data, (id) => id !== 2)!)).toEqual({ 1: user(1) });
    expect(applied(filterAwareness(data, (_, state) => state.length < 60)!)).toEqual({ 1: user(1) });
    expect(filterAwareness(data, () => false)).toBeNull();
    expect(filterAwareness(new Uint8Array([2, 1, 1]), () => true)).toBeNull();
    expect(filterAwareness(new Uint8Array([...data, 0]), () => true)).toBeNull();
  });

  it.each([
    ['one small update', [[1, user(1)]] as Array<[number, unknown]>, 1],
    ['three large states', [1, 2, 3].map((n) => [n, user(n, 3000)] as [number, unknown]), 3],
    ['two that fit together, then one', [[1, user(1, 2000)], [2, user(2, 2000)], [3, user(3, 4000)]] as Array<[number, unknown]>, 2],
    ['two hundred small ones', Array.from({ length: 200 }, (_, n) => [n + 1, user(n)] as [number, unknown]), 3],
  ])('cuts %s into parts that each fit and together carry everyone', (_, entries, parts) => {
    const split = splitAwareness(update(...entries), 5000);
    expect(split).toHaveLength(parts);
    for (const part of split) expect(part.length).toBeLessThanOrEqual(5000);
    expect(Object.assign({}, ...split.map(applied))).toEqual(Object.fromEntries(entries));
  });

  it('leaves out a single state too large for any part, keeping the others', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const split = splitAwareness(update([1, user(1, 9000)], [2, user(2)]), 5000);
    expect(Object.assign({}, ...split.map(applied))).toEqual({ 2: user(2) });
    expect(warn).toHaveBeenCalledWith(expect.stringContaining('too large'));
    expect(splitAwareness(new Uint8Array([1, 1]), 5000)).toEqual([]);
    warn.mockRestore();
  });
});

import { describe, expect, it, vi } from 'vitest';
import * as Y from 'yjs';
import { EventChannel, Listenable } from './listenable';
import { openTransactions } from './openTransactions';

describe('Listenable, through EventChannel', () => {
  it('calls listeners in subscription order with the event, and moves the version once per notification', () => {
    const channel = new EventChannel<string>();
    const calls: string[] = [];
    channel.subscribe((e) => calls.push(`a:${e}`));
    channel.subscribe((e) => calls.push(`b:${e}`));
    channel.subscribe((e) => calls.push(`c:${e}`));
    expect(channel.getVersion()).toBe(0);
    channel.send('x');
    channel.send('y');
    expect(calls).toEqual(['a:x', 'b:x', 'c:x', 'a:y', 'b:y', 'c:y']);
    expect(channel.getVersion()).toBe(2);
  });

  it('moves the version before listeners run, so they read the new one', () => {
    const store = new EventChannel();
    const seen: number[] = [];
    store.subscribe(() => seen.push(store.getVersion()));
    store.send();
    store.send();
    expect(seen).toEqual([1, 2]);
  });

  it.each([
    ['itself', 'b', ['a', 'b', 'c', 'a', 'c']],
    ['a later listener', 'c', ['a', 'b', 'a', 'b']],
    ['an earlier listener', 'a', ['a', 'b', 'c', 'b', 'c']],
  ])('a listener removing %s during a notification: the removed one is not called again', (_case, target, expected) => {
    const store = new EventChannel();
    const calls: string[] = [];
    const stops: Record<string, () => void> = {};
    let removed = false;
    for (const name of ['a', 'b', 'c']) {
      stops[name] = store.subscribe(() => {
        calls.push(name);
        if (name === 'b' && !removed) {
          removed = true;
          stops[target]();
        }
      });
    }
    store.send();
    store.send();
    expect(calls).toEqual(expected);
    expect(store.listenerCount).toBe(2);
  });

  it('a listener added during a notification waits for the next one', () => {
    const store = new EventChannel();
    const calls: string[] = [];
    store.subscribe(() => {
      calls.push('a');
      if (calls.length === 1) store.subscribe(() => calls.push('late'));
    });
    store.send();
    expect(calls).toEqual(['a']);
    store.send();
    expect(calls).toEqual(['a', 'a', 'late']);
  });

  it('the disposer removes only its listener, and calling it twice is harmless', () => {
    const store = new EventChannel();
    const a = vi.fn();
    const b = vi.fn();
    const stopA = store.subscribe(a);
    store.subscribe(b);
    stopA();
    stopA();
    store.send();
    expect(a).not.toHaveBeenCalled();
    expect(b).toHaveBeenCalledTimes(1);
    expect(store.listenerCount).toBe(1);
  });

  it('dispose drops every listener, also in the middle of a notification', () => {
    const store = new EventChannel();
    const late = vi.fn();
    store.subscribe(() => store.dispose());
    store.subscribe(late);
    store.send();
    expect(late).not.toHaveBeenCalled();
    expect(store.listenerCount).toBe(0);
    store.send();
    expect(late).not.toHaveBeenCalled();
    expect(store.getVersion()).toBe(2);
  });

  it('without an area a failing listener stops the notification and reaches the caller', () => {
    const store = new EventChannel();
    const after = vi.fn();
    store.subscribe(() => {
      throw new Error('boom');
    });
    store.subscribe(after);
    expect(() => store.send()).toThrow('boom');
    expect(after).not.toHaveBeenCalled();
  });

  it('with an area a failing listener is logged under it and the others still run', () => {
    class Quiet extends Listenable {
      constructor() {
        super('test');
      }
      send(): void {
        this.emit();
      }
    }
    const store = new Quiet();
    const after = vi.fn();
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    try {
      store.subscribe(() => {
        throw new Error('boom');
      });
      store.subscribe(after);
      store.send();
      expect(after).toHaveBeenCalledTimes(1);
      expect(log).toHaveBeenCalledWith('[test] a listener failed:', expect.any(Error));
    } finally {
      log.mockRestore();
    }
  });
});

describe('openTransactions', () => {
  /** A document whose owner ends each transaction in its afterTransaction handler, logging what it sees. */
  function watched() {
    const doc = new Y.Doc();
    const watch = openTransactions(doc);
    const seen: [string, boolean][] = [];
    doc.on('afterTransaction', (tr: Y.Transaction) => {
      seen.push([`before end of ${String(tr.origin)}`, watch.open()]);
      watch.end(tr);
      seen.push([`after end of ${String(tr.origin)}`, watch.open()]);
    });
    return { doc, watch, seen, map: doc.getMap('m') };
  }

  it('is open inside a transaction, nested ones and observers included, until its owner ends it', () => {
    const { doc, watch, seen, map } = watched();
    map.observe(() => seen.push(['observer', watch.open()]));
    expect(watch.open()).toBe(false);
    doc.transact(() => {
      map.set('a', 1);
      doc.transact(() => seen.push(['nested', watch.open()]), 'inner');
      seen.push(['inside', watch.open()]);
    }, 'outer');
    expect(seen).toEqual([
      ['nested', true],
      ['inside', true],
      ['observer', true],
      ['before end of outer', true],
      ['after end of outer', false],
    ]);
  });

  it('counts a transaction begun by an observer until its own end, and stops following on dispose', () => {
    const { doc, watch, seen, map } = watched();
    map.observe(() => {
      if (!map.has('echo')) doc.transact(() => map.set('echo', true), 'echo');
    });
    doc.transact(() => map.set('a', 1), 'first');
    // The observer's write is queued behind the first transaction's handlers.
    expect(seen).toEqual([
      ['before end of first', true],
      ['after end of first', true],
      ['before end of echo', true],
      ['after end of echo', false],
    ]);
    watch.dispose();
    doc.transact(() => expect(watch.open()).toBe(false));
  });
});

// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import { act, useState } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { Listenable } from '../shared/listenable';
import { useStore } from './useStore';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

/** A counter and a list, changed through the base's notify. */
class Counter extends Listenable {
  count = 0;
  private list: readonly number[] = Object.freeze([]);
  bump(): void {
    this.count++;
    this.list = Object.freeze([...this.list, this.count]);
    this.emit();
  }
  items(): readonly number[] {
    return this.list;
  }
  evens(): number[] {
    return this.list.filter((n) => n % 2 === 0);
  }
}

/** Mounted views, unmounted after each test unless a test did it first. */
const mounted = new Set<Root>();
afterEach(() => {
  for (const root of mounted) act(() => root.unmount());
  mounted.clear();
  document.body.replaceChildren();
});

function render(node: React.ReactNode): { host: HTMLElement; unmount: () => void } {
  const host = document.body.appendChild(document.createElement('div'));
  const root = createRoot(host);
  mounted.add(root);
  act(() => root.render(node));
  const unmount = () => {
    mounted.delete(root);
    act(() => root.unmount());
  };
  return { host, unmount };
}

describe('useStore', () => {
  it('redraws the view when the store changes, and unsubscribes on unmount', () => {
    const store = new Counter();
    function View() {
      const count = useStore(store, (s) => s.count);
      return <output>{count}</output>;
    }
    const { host, unmount } = render(<View />);
    expect(host.textContent).toBe('0');
    expect(store.listenerCount).toBe(1);
    act(() => store.bump());
    act(() => store.bump());
    expect(host.textContent).toBe('2');
    unmount();
    expect(store.listenerCount).toBe(0);
  });

  it('keeps the selected value while the version stands, and selects afresh when it moves', () => {
    const store = new Counter();
    const seen: number[][] = [];
    let redraw: () => void = () => {};
    function View({ tick }: { tick: number }) {
      // A fresh array per call: only the memo keeps it the same between renders.
      const evens = useStore(store, (s) => s.evens());
      seen.push(evens);
      return <output data-tick={tick}>{evens.join(',')}</output>;
    }
    function Parent() {
      const [tick, setTick] = useState(0);
      redraw = () => setTick((t) => t + 1);
      return <View tick={tick} />;
    }
    const { host } = render(<Parent />);
    act(() => redraw());
    act(() => redraw());
    expect(seen.length).toBe(3);
    expect(seen[1]).toBe(seen[0]);
    expect(seen[2]).toBe(seen[0]);
    act(() => store.bump());
    act(() => store.bump());
    expect(host.textContent).toBe('2');
    expect(seen.at(-1)).not.toBe(seen[0]);
    const before = seen.at(-1);
    act(() => redraw());
    expect(seen.at(-1)).toBe(before);
  });

  it('selects afresh when a dependency changes though the store did not', () => {
    const store = new Counter();
    store.bump();
    store.bump();
    store.bump();
    let setLimit: (n: number) => void = () => {};
    function View() {
      const [limit, set] = useState(1);
      setLimit = set;
      const shown = useStore(store, (s) => s.items().filter((n) => n <= limit), [limit]);
      return <output>{shown.join(',')}</output>;
    }
    const { host } = render(<View />);
    expect(host.textContent).toBe('1');
    act(() => setLimit(3));
    expect(host.textContent).toBe('1,2,3');
  });
});


/** A listener of a store or event channel; stores send no event, channels send one. */
export type Listener<E = void> = (event: E) => void;

/** Anything with a change counter and a subscription, as every store has. */
export interface Versioned {
  subscribe(listener: () => void): () => void;
  getVersion(): number;
}

/**
 * The base of every store and event channel that has listeners: the listener
 * set, a version counter that moves on each notification, and dispose.
 *
 * Listeners run in the order they subscribed; the same function subscribed
 * twice is one subscription. A listener added during a notification waits for
 * the next one; a listener removed during one (or by dispose) is not called
 * again, even in the notification under way.
 */
export class Listenable<E = void> implements Versioned {
  // Private to the base by the language, so subclasses may use these names for their own members.
  readonly #listeners = new Set<Listener<E>>();
  readonly #area: string | undefined;
  #version = 0;

  /**
   * With an `area`, a failing listener is logged ("[area] a listener failed:")
   * and the others still run; without one its error stops the notification and
   * reaches the caller of `emit`.
   */
  constructor(area?: string) {
    this.#area = area;
  }

  /** Calls `listener` on every notification; returns the disposer. */
  subscribe(listener: Listener<E>): () => void {
    this.#listeners.add(listener);
    return () => {
      this.#listeners.delete(listener);
    };
  }

  /** Counts the notifications so far: a snapshot for views that changes when the store does. */
  getVersion(): number {
    return this.#version;
  }

  /** How many listeners are subscribed (leak checks read it). */
  get listenerCount(): number {
    return this.#listeners.size;
  }

  /** Moves the version and calls every listener. */
  protected emit(event: E): void {
    this.#version++;
    for (const listener of [...this.#listeners]) {
      if (!this.#listeners.has(listener)) continue;
      if (this.#area === undefined) {
        listener(event);
        continue;
      }
      try {
        listener(event);
      } catch (error) {
        console.error(`[${this.#area}] a listener failed:`, error);
      }
    }
  }

  /** Drops every listener; subclasses that own more (timers, observers) release it here too. */
  protected dispose(): void {
    this.#listeners.clear();
  }
}

/**
 * A channel that anyone holding it may send on: for event channels that are
 * not stores, such as the messages among an editor's views.
 */
export class EventChannel<E = void> extends Listenable<E> {
  /** Sends an event to every listener. */
  send(event: E): void {
    this.emit(event);
  }

  /** Drops every listener. */
  override dispose(): void {
    super.dispose();
  }
}

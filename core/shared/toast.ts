import { Listenable } from './listenable';

/** A toast on screen: a message, how long it stays, and an optional action. */
export interface Toast {
  readonly id: number;
  readonly message: string;
  readonly duration: number;
  readonly action?: ToastAction;
}

export interface ToastAction {
  readonly label: string;
  readonly run: () => void;
}

export interface ToastOptions {
  duration?: number;
  action?: ToastAction;
}

export const DEFAULT_TOAST_MS = 3200;

/**
 * The stack of toasts, in arrival order. One instance serves the window; the
 * shell draws it in a polite live region and removes each toast when its time is up.
 */
export class ToastStack extends Listenable {
  private items: readonly Toast[] = [];
  private nextId = 1;
  private readonly timers = new Map<number, ReturnType<typeof setTimeout>>();

  /** Shows a message; returns the toast's id. */
  show(message: string, options: ToastOptions = {}): number {
    const id = this.nextId++;
    const toast: Toast = Object.freeze({ id, message, duration: options.duration ?? DEFAULT_TOAST_MS, action: options.action });
    this.items = Object.freeze([...this.items, toast]);
    this.timers.set(id, setTimeout(() => this.dismiss(id), toast.duration));
    this.emit();
    return id;
  }

  /** Runs a toast's action and removes that toast. */
  runAction(id: number): void {
    const toast = this.items.find((t) => t.id === id);
    if (!toast) return;
    this.dismiss(id);
    toast.action?.run();
  }

  dismiss(id: number): void {
    const timer = this.timers.get(id);
    if (timer !== undefined) clearTimeout(timer);
    this.timers.delete(id);
    const next = this.items.filter((t) => t.id !== id);
    if (next.length === this.items.length) return;
    this.items = Object.freeze(next);
    this.emit();
  }

  list(): readonly Toast[] {
    return this.items;
  }

}

/** The window's toast stack. */
export const toasts = new ToastStack();

/** Shows a message for a while (3200 ms unless told), with an optional action such as "Undo". */
export function toast(message: string, options?: ToastOptions): number {
  return toasts.show(message, options);
}

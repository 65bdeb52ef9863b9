import { Listenable } from '../../core/shared/listenable';

/** A comment the user has asked to start, waiting for the panel of its page. */
export type DraftRequest =
  | { readonly pageId: string; readonly kind: 'text'; readonly from: number; readonly to: number; readonly quote: string }
  | { readonly pageId: string; readonly kind: 'block'; readonly blockId: string };

/**
 * The window-wide comment state: whether the comments panel is open and the one
 * draft request slot. Not stored: a new window starts with the panel closed.
 */
export class CommentDesk extends Listenable {
  private openNow = false;
  private pending: DraftRequest | null = null;
  // What the user wrote and has not sent, by page and composer, so closing the panel loses nothing.
  private readonly unsentValues = new Map<string, unknown>();

  get open(): boolean {
    return this.openNow;
  }

  /** The waiting request, without taking it. */
  get request(): DraftRequest | null {
    return this.pending;
  }

  setOpen(open: boolean): void {
    if (open === this.openNow) return;
    this.openNow = open;
    this.emit();
  }

  /** Records a draft request and opens the panel. */
  startDraft(request: DraftRequest): void {
    this.pending = request;
    this.openNow = true;
    this.emit();
  }

  /** The waiting request for this page, handed over exactly once. */
  takeRequest(pageId: string): DraftRequest | null {
    const request = this.pending;
    if (!request || request.pageId !== pageId) return null;
    this.pending = null;
    return request;
  }

  /** Keeps an unsent value (a draft, a composer's text) for when the panel opens again; undefined forgets it. */
  keepUnsent(key: string, value: unknown): void {
    if (value === undefined || value === '' || value === null) this.unsentValues.delete(key);
    else this.unsentValues.set(key, value);
  }

  unsent<T>(key: string): T | undefined {
    return this.unsentValues.get(key) as T | undefined;
  }
}

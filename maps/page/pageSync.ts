import { Listenable } from '../../core/shared/listenable';
import { linkedPages, LOCAL_ORIGIN, plainTextOf, QUIET_ORIGIN, type MapStore } from '../store';

// Keeps a map page in step with its map while the view is open: the page's
// links equal the pages its ideas link to, its search text is the map's plain
// text, its edited time follows edits, and the document is saved soon after.

export type SaveStatus = 'saved' | 'saving' | 'error';

export const SAVE_DEBOUNCE_MS = 500;
export const SAVE_RETRY_MS = 3000;
export const TEXT_DEBOUNCE_MS = 900;
export const TOUCH_THROTTLE_MS = 2000;

export interface PageSyncDeps {
  readonly store: MapStore;
  readonly readOnly: boolean;
  /** The page's stored links. */
  links(): readonly string[];
  setLinks(pageIds: readonly string[]): void;
  setText(text: string): void;
  touch(): void;
  /** Saves every open document. */
  flush(): Promise<void>;
  now?: () => number;
}

const sameList = (a: readonly string[], b: readonly string[]) => {
  const x = [...a].sort();
  const y = [...b].sort();
  return x.length === y.length && x.every((v, i) => v === y[i]);
};

export class MapPageSync extends Listenable {
  private status: SaveStatus = 'saved';
  private saveTimer: ReturnType<typeof setTimeout> | null = null;
  private textTimer: ReturnType<typeof setTimeout> | null = null;
  private lastTouch = -Infinity;
  private stops: (() => void)[] = [];
  private readonly now: () => number;

  constructor(private readonly deps: PageSyncDeps) {
    super();
    this.now = deps.now ?? (() => Date.now());
  }

  /** The save status, read by the toolbar. */
  get saveStatus(): SaveStatus {
    return this.status;
  }

  /** Starts following the map; the search text is set at once. Returns the stop function, which flushes what is pending. */
  start(): () => void {
    const { store } = this.deps;
    this.deps.setText(plainTextOf(store));
    if (!this.deps.readOnly) {
      this.syncLinks();
      this.stops.push(store.subscribe(() => this.syncLinks()));
      const onUpdate = (_update: Uint8Array, origin: unknown) => this.onLocalUpdate(origin);
      store.doc.on('update', onUpdate);
      this.stops.push(() => store.doc.off('update', onUpdate));
    }
    return () => this.stop();
  }

  private syncLinks(): void {
    const links = linkedPages(this.deps.store);
    if (!sameList(links, this.deps.links())) this.deps.setLinks(links);
  }

  private onLocalUpdate(origin: unknown): void {
    const { store } = this.deps;
    const edit = origin === LOCAL_ORIGIN || origin === store.undo;
    if (!edit && origin !== QUIET_ORIGIN) return;
    // Housekeeping (viewport, title copies) is saved but is not an edit of the page.
    if (edit && this.now() - this.lastTouch >= TOUCH_THROTTLE_MS) {
      this.lastTouch = this.now();
      this.deps.touch();
    }
    if (this.textTimer) clearTimeout(this.textTimer);
    this.textTimer = setTimeout(() => this.writeText(), TEXT_DEBOUNCE_MS);
    this.setStatus('saving');
    this.scheduleSave(SAVE_DEBOUNCE_MS);
  }

  private writeText(): void {
    this.textTimer = null;
    this.deps.setText(plainTextOf(this.deps.store));
  }

  private scheduleSave(ms: number): void {
    if (this.saveTimer) clearTimeout(this.saveTimer);
    this.saveTimer = setTimeout(() => void this.save(), ms);
  }

  private async save(): Promise<void> {
    this.saveTimer = null;
    try {
      await this.deps.flush();
      if (this.saveTimer === null) this.setStatus('saved');
    } catch {
      this.setStatus('error');
      this.scheduleSave(SAVE_RETRY_MS);
    }
  }

  private setStatus(status: SaveStatus): void {
    if (status === this.status) return;
    this.status = status;
    this.emit();
  }

  /** Runs what is pending now (the window is about to close): the search text and the save. */
  flushNow(): void {
    if (this.textTimer) {
      clearTimeout(this.textTimer);
      this.writeText();
    }
    if (this.saveTimer) {
      clearTimeout(this.saveTimer);
      void this.save();
    }
  }

  private stop(): void {
    for (const stop of this.stops.splice(0)) stop();
    if (this.textTimer) {
      clearTimeout(this.textTimer);
      this.writeText();
    }
    if (this.saveTimer) {
      clearTimeout(this.saveTimer);
      this.saveTimer = null;
      void this.deps.flush().catch(() => undefined);
    }
    this.dispose();
  }
}

import { Listenable } from '../shared/listenable';
import { newId, ID_LENGTH } from '../shared/newId';
import { readInboxItem, type InboxItem } from '../workspace/reminders';

/** Items a device keeps per shared workspace; older ones fall off. */
export const DEVICE_INBOX_LIMIT = 200;

interface Stored {
  fired: Record<string, number>;
  items: InboxItem[];
}

type Storage = Pick<globalThis.Storage, 'getItem' | 'setItem'>;

const keyOf = (workspaceId: string) => `tesk-inbox-${workspaceId}`;

function browserStorage(): Storage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    // Reading localStorage itself throws where site data is blocked.
    return null;
  }
}

function memoryStorage(): Storage {
  const data = new Map<string, string>();
  return { getItem: (key) => data.get(key) ?? null, setItem: (key, value) => void data.set(key, value) };
}

/**
 * The inbox of a shared workspace on this device: reminders fire per device,
 * so which ones fired, and the items they made, stay here in local storage.
 */
export class DeviceInbox extends Listenable {
  private readonly storage: Storage;

  /** Without local storage (blocked, or outside a browser) the record lasts as long as the window. */
  constructor(storage: Storage | null = browserStorage()) {
    super();
    this.storage = storage ?? memoryStorage();
  }

  /** Whether this device fired the reminder for that same time. */
  fired(workspaceId: string, reminderId: string, at: number): boolean {
    return this.read(workspaceId).fired[reminderId] === at;
  }

  /** Records the firing and puts a new reminder item first (with the words around its mention, when known); returns it. */
  fire(workspaceId: string, reminderId: string, at: number, pageId: string, title: string, now = Date.now(), context?: string): InboxItem {
    const data = this.read(workspaceId);
    const plain: InboxItem = { id: newId(ID_LENGTH.inbox), kind: 'reminder', pageId, title, createdAt: now, read: false };
    const item: InboxItem = context ? { ...plain, context } : plain;
    data.fired[reminderId] = at;
    data.items = [item, ...data.items].slice(0, DEVICE_INBOX_LIMIT);
    this.write(workspaceId, data);
    return item;
  }

  items(workspaceId: string): InboxItem[] {
    return this.read(workspaceId).items;
  }

  /** Whether an item of that id is kept here. */
  has(workspaceId: string, itemId: string): boolean {
    return this.read(workspaceId).items.some((item) => item.id === itemId);
  }

  /**
   * Follows what other windows write (the web view's storage event), so every
   * window's inbox shows what one of them fired. Returns the disposer.
   */
  followOtherWindows(): () => void {
    const target = globalThis as { addEventListener?: typeof addEventListener; removeEventListener?: typeof removeEventListener };
    if (typeof target.addEventListener !== 'function' || typeof target.removeEventListener !== 'function') return () => {};
    const onStorage = (event: Event) => {
      const key = (event as StorageEvent).key;
      if (key === null || key.startsWith('tesk-inbox-')) this.emit();
    };
    target.addEventListener('storage', onStorage);
    return () => target.removeEventListener?.('storage', onStorage);
  }

  markRead(workspaceId: string, itemId: string, read = true): void {
    const data = this.read(workspaceId);
    const at = data.items.findIndex((item) => item.id === itemId);
    if (at < 0 || data.items[at].read === read) return;
    data.items[at] = { ...data.items[at], read };
    this.write(workspaceId, data);
  }

  /** How many writes this window made: the store's version under its older name. */
  version(): number {
    return this.getVersion();
  }

  /** Unreadable or missing data counts as empty. */
  private read(workspaceId: string): Stored {
    let parsed: unknown;
    try {
      const text = this.storage.getItem(keyOf(workspaceId));
      parsed = text ? JSON.parse(text) : null;
    } catch {
      parsed = null;
    }
    const raw = parsed !== null && typeof parsed === 'object' ? (parsed as Record<string, unknown>) : {};
    const fired: Record<string, number> = {};
    if (raw.fired !== null && typeof raw.fired === 'object' && !Array.isArray(raw.fired)) {
      for (const [id, at] of Object.entries(raw.fired as Record<string, unknown>)) if (typeof at === 'number' && Number.isFinite(at)) fired[id] = at;
    }
    const items = Array.isArray(raw.items) ? raw.items.map(readInboxItem).filter((item): item is InboxItem => item !== null) : [];
    return { fired, items };
  }

  private write(workspaceId: string, data: Stored): void {
    try {
      this.storage.setItem(keyOf(workspaceId), JSON.stringify(data));
    } catch {
      // A full or blocked storage loses only this device's record; the views still update.
    }
    this.emit();
  }
}

/**
 * The inbox items the app keeps itself (the server's notifications aside):
 * the workspace's own items (automation notices, and on this device its
 * reminders) and, in a shared workspace, the reminders this device fired,
 * which stay on the device. One source for the inbox view and the badge.
 */
import type { DeviceInbox } from '../core/reminders/deviceInbox';
import { Listenable } from '../core/shared/listenable';
import type { InboxItem } from '../core/workspace/reminders';
import type { WorkspaceStore } from '../core/workspace/store';

export class AppInbox extends Listenable {
  private cached: { store: number; device: number; items: readonly InboxItem[] } | null = null;
  private readonly stops: Array<() => void>;

  /** `sharedId` names the shared workspace once its session exists; null on this device. */
  constructor(
    private readonly store: WorkspaceStore,
    private readonly device: DeviceInbox,
    private readonly sharedId: () => string | null,
  ) {
    super('inbox');
    this.stops = [store.subscribe(() => this.emit()), device.subscribe(() => this.emit()), device.followOtherWindows()];
  }

  /** Every item, newest first; the same array while nothing changed. */
  inboxItems(): readonly InboxItem[] {
    const store = this.store.getVersion();
    const device = this.device.getVersion();
    if (this.cached && this.cached.store === store && this.cached.device === device) return this.cached.items;
    const workspaceId = this.sharedId();
    const items = [...this.store.inboxItems(), ...(workspaceId ? this.device.items(workspaceId) : [])].sort((a, b) => b.createdAt - a.createdAt);
    this.cached = { store, device, items: Object.freeze(items) };
    return this.cached.items;
  }

  markInboxRead(id: string, read = true): void {
    const workspaceId = this.sharedId();
    if (workspaceId && this.device.has(workspaceId, id)) this.device.markRead(workspaceId, id, read);
    else this.store.markInboxRead(id, read);
  }

  unreadCount(): number {
    return this.inboxItems().filter((item) => !item.read).length;
  }

  override dispose(): void {
    for (const stop of this.stops.splice(0)) stop();
    super.dispose();
  }
}

import type { StoreEffects } from '../databases/model/effects';
import { prefs } from '../core/prefs/prefs';
import { pageLink } from '../core/prefs/routes';
import { toast } from '../core/shared/toast';
import type { WorkspaceStore } from '../core/workspace/store';

export const WEBHOOK_NEEDS_SERVER = 'Webhook failed: webhooks need a Tesk server, which this version doesn’t have';

/** Addresses a stored link may open: never a script or a local file. */
const OPENABLE = /^(https?:|mailto:)/i;

/** The name this device's user goes by: the "Your name" preference, else "You". */
export function ownName(): string {
  return prefs.get().name.trim() || 'You';
}

/** The effects the database store may cause outside the workspace document. */
export function storeEffects(store: WorkspaceStore, copyContent: (from: string, to: string) => Promise<void>): StoreEffects {
  return {
    toast: (message) => {
      toast(message);
    },
    webhook: async () => {
      // This build has no server, so nothing ever leaves the device.
      throw new Error(WEBHOOK_NEEDS_SERVER);
    },
    openUrl: (url) => {
      if (!OPENABLE.test(url.trim())) {
        toast('Only web and mail links can be opened');
        return;
      }
      window.open(url.trim(), '_blank', 'noopener,noreferrer');
    },
    copyContent,
    person: (id) => (id === 'me' || id === store.actor ? { id, name: ownName() } : null),
    pageUrl: (pageId) => pageLink(pageId),
  };
}

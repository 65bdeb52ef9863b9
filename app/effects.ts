import type { StoreEffects } from '../databases/model/effects';
import { prefs } from '../core/prefs/prefs';
import { pageLink } from '../core/prefs/routes';
import { toast } from '../core/shared/toast';
import type { WorkspaceStore } from '../core/workspace/store';
import type { CloudSession } from '../cloud/cloudSession';

export const WEBHOOK_NEEDS_SERVER = 'Webhook failed: webhooks need a Tesk server, which this version doesn’t have';

/** Addresses a stored link may open: never a script or a local file. */
const OPENABLE = /^(https?:|mailto:)/i;

/** The name this device's user goes by: the "Your name" preference, else "You". */
export function ownName(): string {
  return prefs.get().name.trim() || 'You';
}

/** The effects the database store may cause outside the workspace document. */
export function storeEffects(
  store: WorkspaceStore,
  copyContent: (from: string, to: string) => Promise<void>,
  cloud: () => CloudSession | null = () => null,
): StoreEffects {
  return {
    toast: (message) => {
      toast(message);
    },
    webhook: async (url, payload) => {
      // The desktop build has no server, so nothing ever leaves the device.
      if (LOCAL_ONLY) throw new Error(WEBHOOK_NEEDS_SERVER);
      const { api } = await import('../cloud/api');
      try {
        await api('POST', '/api/webhook', { url, payload });
      } catch (error) {
        throw new Error(`Webhook failed: ${error instanceof Error ? error.message : 'Something went wrong'}`, { cause: error });
      }
    },
    openUrl: (url) => {
      if (!OPENABLE.test(url.trim())) {
        toast('Only web and mail links can be opened');
        return;
      }
      window.open(url.trim(), '_blank', 'noopener,noreferrer');
    },
    copyContent,
    person: (id) => {
      const session = cloud();
      if (id === 'me' || id === store.actor) return { id, name: session?.me.name || ownName() };
      const member = session?.info?.members.find((m) => m.userId === id);
      return member ? { id, name: member.name } : null;
    },
    pageUrl: (pageId) => pageLink(pageId),
  };
}

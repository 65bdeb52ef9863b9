import type { DocRegistry } from '../core/storage/registry';
import { toast } from '../core/shared/toast';
import { api } from './api';
import { syncProtocols, syncUrl } from './addresses';
import { CloudSession } from './cloudSession';

/** The window's session on a shared workspace: the signed-in user, the window's server and its online events. */
export function createCloudSession(workspaceId: string, user: { id: string; name: string }, registry: DocRegistry): CloudSession {
  return new CloudSession({
    workspaceId,
    user,
    registry,
    api,
    url: syncUrl(workspaceId),
    protocols: syncProtocols(),
    toast: (message, duration) => toast(message, { duration }),
    onlineTarget: typeof window === 'undefined' ? null : window,
    reload: () => window.location.reload(),
  });
}

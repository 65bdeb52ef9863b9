import type { AccountState } from './account';
import { LOCAL_WORKSPACE } from './storedSession';

export const NO_LONGER_ACCESS = 'You no longer have access to that workspace.';
export const LOG_IN_TO_OPEN = 'Log in to open that workspace.';

export interface WorkspaceChoice {
  /** The shared workspace to open, or null for the one on this device. */
  readonly cloud: string | null;
  readonly user: { id: string; name: string } | null;
  /** Shown once the shell is up. */
  readonly message: string | null;
}

export interface StartupDeps {
  current: string;
  refresh(): Promise<AccountState>;
  online: boolean;
  /** The user last signed in here, for working offline. */
  lastUser(): { id: string; name: string } | null;
}

/**
 * Which workspace the window opens: a shared one when the account lists it (or
 * the server is out of reach while offline, to work on the stored copy), else
 * the one on this device with a message saying why.
 */
export async function chooseWorkspace(deps: StartupDeps): Promise<WorkspaceChoice> {
  if (deps.current === LOCAL_WORKSPACE) {
    void deps.refresh().catch(() => {});
    return { cloud: null, user: null, message: null };
  }
  const state = await deps.refresh();
  if (state.status === 'signed-in' && state.user && state.workspaces.some((w) => w.id === deps.current)) {
    return { cloud: deps.current, user: { id: state.user.id, name: state.user.name }, message: null };
  }
  const offlineUser = deps.lastUser();
  if (state.status === 'unavailable' && !deps.online && offlineUser) return { cloud: deps.current, user: offlineUser, message: null };
  return { cloud: null, user: null, message: state.status === 'signed-in' ? NO_LONGER_ACCESS : LOG_IN_TO_OPEN };
}

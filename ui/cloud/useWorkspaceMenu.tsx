import { LogIn, LogOut, Plus } from 'lucide-react';
import type { ReactNode } from 'react';
import type { AppCore } from '../../app/appCore';
import { logOut, switchWorkspace } from '../../cloud/account';
import { useAccount } from '../../cloud/useAccount';
import { LOCAL_WORKSPACE } from '../../cloud/storedSession';
import { dialogs } from '../../core/shared/dialog';
import type { MenuEntry } from '../../core/shared/menuEntry';
import type { WorkspaceMenuExtras } from '../sidebar/WorkspaceMenu';
import { useCloud } from './useCloud';

/** Opens "New shared workspace", after signing up when nobody is signed in. */
export function openNewWorkspace(signedIn: boolean): void {
  if (signedIn) dialogs.open({ kind: 'newWorkspace' });
  else dialogs.open({ kind: 'account', mode: 'signup', then: () => dialogs.open({ kind: 'newWorkspace' }) });
}

/** The workspace menu's server-mode entries: the account's workspaces, creating one, and signing in or out. */
export function useWorkspaceMenu(app: AppCore): WorkspaceMenuExtras {
  const account = useAccount();
  const role = useCloud(app, (c) => c?.info?.role ?? null);
  const open = app.cloud?.workspaceId ?? LOCAL_WORKSPACE;
  const workspaces: MenuEntry<ReactNode>[] = [
    { id: 'local', label: 'On this device', description: 'Private, never leaves this device', selected: open === LOCAL_WORKSPACE, run: () => open !== LOCAL_WORKSPACE && switchWorkspace(LOCAL_WORKSPACE) },
    ...account.workspaces.map((w) => ({
      id: `ws-${w.id}`,
      label: w.name || 'Untitled workspace',
      description: w.role === 'guest' ? 'Guest' : `Shared · ${w.role}`,
      selected: w.id === open,
      run: () => w.id !== open && switchWorkspace(w.id),
    })),
  ];
  const create: MenuEntry<ReactNode>[] =
    account.status === 'unavailable' ? [] : [{ id: 'new-shared', label: 'New shared workspace…', icon: <Plus size={14} />, run: () => openNewWorkspace(account.status === 'signed-in') }];
  const entries: MenuEntry<ReactNode>[] = [];
  if (account.status === 'signed-in') {
    entries.push({ id: 'logout', label: 'Log out', description: account.user?.email, icon: <LogOut size={14} />, run: () => void logOut() });
  } else if (account.status === 'signed-out') {
    entries.push({ id: 'login', label: 'Log in or create an account', icon: <LogIn size={14} />, run: () => dialogs.open({ kind: 'account', mode: 'login' }) });
  }
  return { workspaces, create, account: entries, canRename: !app.cloud || role === 'owner' || role === 'admin' };
}

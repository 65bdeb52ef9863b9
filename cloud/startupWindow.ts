import { refreshAccount } from './account';
import { currentWorkspace } from './addresses';
import { chooseWorkspace, type WorkspaceChoice } from './startup';
import { session } from './storedSession';

/** The window's start-up choice, from its address, stored session and account. */
export async function chooseWindowWorkspace(): Promise<WorkspaceChoice> {
  const choice = await chooseWorkspace({
    current: currentWorkspace(),
    refresh: refreshAccount,
    online: typeof navigator === 'undefined' ? true : navigator.onLine,
    lastUser: () => session.lastUser(),
  });
  // A shared link's workspace stays the one this device opens next time.
  if (choice.cloud) session.set({ workspace: choice.cloud });
  return choice;
}

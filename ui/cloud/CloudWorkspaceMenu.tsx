import type { AppCore } from '../../app/appCore';
import { WorkspaceMenu } from '../sidebar/WorkspaceMenu';
import { useWorkspaceMenu } from './useWorkspaceMenu';

/** The workspace menu with the account and its shared workspaces. */
export function CloudWorkspaceMenu({ app, name, onRename }: { app: AppCore; name: string; onRename: () => void }) {
  return <WorkspaceMenu name={name} onRename={onRename} extras={useWorkspaceMenu(app)} />;
}

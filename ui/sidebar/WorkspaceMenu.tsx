import { ChevronDown, Pencil, Settings } from 'lucide-react';
import { dialogs } from '../../core/shared/dialog';
import { Menu, useMenuAnchor } from '../common/Menu';

/** The upper-cased first letter of the workspace name, for its avatar. */
export function avatarLetter(name: string): string {
  const first = [...name.trim()][0];
  return first ? first.toUpperCase() : 'W';
}

/** The workspace button and its "Workspace" menu. */
export function WorkspaceMenu({ name, onRename }: { name: string; onRename: () => void }) {
  const menu = useMenuAnchor();
  return (
    <>
      <button
        type="button"
        className="workspace-button"
        aria-haspopup="menu"
        aria-expanded={menu.anchor !== null}
        onClick={(e) => menu.toggle(e.currentTarget)}
      >
        <span className="workspace-avatar" aria-hidden="true">
          {avatarLetter(name)}
        </span>
        <span className="workspace-name">{name}</span>
        <ChevronDown size={14} className="workspace-caret" aria-hidden="true" />
      </button>
      {menu.anchor && (
        <Menu
          label="Workspace"
          anchor={menu.anchor}
          onClose={menu.close}
          className="workspace-menu"
          entries={[
            { kind: 'section', id: 'ws', label: 'Workspaces' },
            {
              id: 'local',
              label: 'On this device',
              description: 'Private, never leaves this device',
              selected: true,
              run: () => {},
            },
            // Shared workspaces and accounts need a server, which this build leaves out.
            { kind: 'separator', id: 'sep' },
            { id: 'rename', label: 'Rename workspace', icon: <Pencil size={14} />, run: onRename },
            { id: 'settings', label: 'Settings', icon: <Settings size={14} />, run: () => dialogs.open({ kind: 'settings' }) },
          ]}
        />
      )}
    </>
  );
}

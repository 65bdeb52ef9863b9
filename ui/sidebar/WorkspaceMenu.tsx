import type { ReactNode } from 'react';
import { ChevronDown, Pencil, Settings } from 'lucide-react';
import { dialogs } from '../../core/shared/dialog';
import type { MenuEntry } from '../../core/shared/menuEntry';
import { Menu, useMenuAnchor } from '../common/Menu';

/** What server mode adds to the menu: the account's workspaces, and entries before and after the common ones. */
export interface WorkspaceMenuExtras {
  workspaces: MenuEntry<ReactNode>[];
  create: MenuEntry<ReactNode>[];
  account: MenuEntry<ReactNode>[];
  canRename: boolean;
}

/** The upper-cased first letter of the workspace name, for its avatar. */
export function avatarLetter(name: string): string {
  const first = [...name.trim()][0];
  return first ? first.toUpperCase() : 'W';
}

/** The workspace button and its "Workspace" menu. */
export function WorkspaceMenu({ name, onRename, extras }: { name: string; onRename: () => void; extras?: WorkspaceMenuExtras }) {
  const menu = useMenuAnchor();
  const localRow: MenuEntry<ReactNode> = {
    id: 'local',
    label: 'On this device',
    description: 'Private, never leaves this device',
    selected: true,
    run: () => {},
  };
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
            ...(extras ? extras.workspaces : [localRow]),
            ...(extras?.create ?? []),
            { kind: 'separator', id: 'sep' },
            ...(extras && !extras.canRename ? [] : [{ id: 'rename', label: 'Rename workspace', icon: <Pencil size={14} />, run: onRename }]),
            { id: 'settings', label: 'Settings', icon: <Settings size={14} />, run: () => dialogs.open({ kind: 'settings' }) },
            ...(extras?.account ?? []),
          ]}
        />
      )}
    </>
  );
}

import type { DialogRequest } from '../../core/shared/dialog';

const NAMES: Record<DialogRequest['kind'], string> = {
  search: 'Search',
  settings: 'Settings',
  shortcuts: 'Keyboard shortcuts',
  trash: 'Trash',
  templates: 'Templates',
  import: 'Import',
  export: 'Export',
  move: 'Move',
  history: 'Page history',
  account: 'Account',
  newWorkspace: 'New workspace',
  invite: 'Invitation',
  share: 'Share',
};

/** The title and text of a dialog whose view is not part of this build. */
export function unavailableText(kind: DialogRequest['kind']): { title: string; text: string } {
  return { title: NAMES[kind] ?? 'Not available', text: 'This isn’t available in this version yet.' };
}

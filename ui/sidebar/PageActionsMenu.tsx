import { Copy, FolderInput, Link, Pencil, Star, StarOff, Trash2 } from 'lucide-react';
import type { Page } from '../../core/workspace/page';
import { useApp } from '../app/context';
import { copyLink, duplicate, moveTo, toggleFavorite, trashPage } from '../app/pageActions';
import { Menu } from '../common/Menu';

interface PageActionsMenuProps {
  page: Page;
  anchor: HTMLElement;
  currentId: string | null;
  onRename: (page: Page) => void;
  onClose: () => void;
}

/** A tree row's "Page actions". */
export function PageActionsMenu({ page, anchor, onRename, onClose }: PageActionsMenuProps) {
  const app = useApp();
  return (
    <Menu
      label="Page actions"
      anchor={anchor}
      onClose={onClose}
      entries={[
        {
          id: 'favorite',
          label: page.favorite ? 'Remove from Favorites' : 'Add to Favorites',
          icon: page.favorite ? <StarOff size={15} /> : <Star size={15} />,
          run: () => toggleFavorite(app.store, page.id),
        },
        { id: 'link', label: 'Copy link', icon: <Link size={15} />, run: () => void copyLink(page.id) },
        { id: 'rename', label: 'Rename', icon: <Pencil size={15} />, disabled: page.locked, run: () => onRename(page) },
        { id: 'duplicate', label: 'Duplicate', icon: <Copy size={15} />, run: () => void duplicate(app, page.id) },
        { id: 'move', label: 'Move to', icon: <FolderInput size={15} />, disabled: page.rowOf !== null, run: () => moveTo(page.id) },
        { kind: 'separator', id: 'sep' },
        { id: 'trash', label: 'Move to Trash', icon: <Trash2 size={15} />, danger: true, run: () => trashPage(app, page.id) },
      ]}
    />
  );
}

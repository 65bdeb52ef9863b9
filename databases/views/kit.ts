// The pop-up pieces the database views draw with. They belong to the shell, so
// the shell hands them in through this context rather than being imported here.
import { createContext, useContext, type ComponentType, type ReactNode } from 'react';
import type { MenuEntry } from '../../core/shared/menuEntry';

/** One entry of a menu, as the shell's menu takes it. */
export type KitMenuEntry = MenuEntry<ReactNode>;

export interface KitMenuProps {
  label: string;
  entries: readonly KitMenuEntry[];
  anchor: HTMLElement | null;
  onClose: () => void;
  align?: 'start' | 'end';
  className?: string;
  /** Start on the ticked entry rather than the first. */
  focusSelected?: boolean;
}

export interface KitPopoverProps {
  label: string;
  anchor: HTMLElement | null;
  onClose: () => void;
  children: ReactNode;
  className?: string;
  align?: 'start' | 'end' | 'center';
  /** The side of the anchor tried first (below unless said). */
  prefer?: 'below' | 'above';
}

export interface KitDialogProps {
  label: string;
  onClose: () => void;
  children: ReactNode;
  className?: string;
  /** Where focus goes first. */
  initialFocus?: string;
  /** Shown as a heading at the top. */
  title?: string;
}

/** The shell's menu, pop-over and modal dialog. */
export interface ViewKit {
  readonly Menu: ComponentType<KitMenuProps>;
  readonly Popover: ComponentType<KitPopoverProps>;
  readonly Dialog: ComponentType<KitDialogProps>;
}

export const ViewKitContext = createContext<ViewKit | null>(null);

/** The shell's pieces; a database view outside the shell has none, which is a wiring fault. */
export function useViewKit(): ViewKit {
  const kit = useContext(ViewKitContext);
  if (!kit) throw new Error('Database views need the shell’s menus');
  return kit;
}

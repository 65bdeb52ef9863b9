import type { ReactNode } from 'react';
import type { MenuEntry } from '../shared/menuEntry';

/** What the drop-down needs of the shell's menu. */
export interface ChoiceMenuProps {
  label: string;
  entries: readonly MenuEntry<ReactNode>[];
  anchor: HTMLElement | null;
  onClose: () => void;
  align?: 'start' | 'end';
  className?: string;
  /** Start on the ticked entry rather than the first. */
  focusSelected?: boolean;
}

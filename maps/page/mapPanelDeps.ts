import type { ComponentType } from 'react';
import type { BlockJson } from '../../editor/content/types';

// What the map page's panels need from the workspace around the map, handed
// in by the shell so the map subsystem draws without knowing the workspace.

export interface PageInfo {
  readonly id: string;
  readonly title: string;
  readonly icon: string | null;
  readonly kind: string | null;
}

export interface IconPickerProps {
  anchor: HTMLElement | null;
  label: string;
  hasValue: boolean;
  onPick: (emoji: string) => void;
  onRemove: () => void;
  onClose: () => void;
}

export interface MapPageLinks {
  /** The page, or null when it no longer exists. */
  page(id: string): PageInfo | null;
  /** The title search's hits, best first. */
  search(query: string, limit: number): PageInfo[];
  open(id: string): void;
  /** The indexed text of a page, for notes previews and search. */
  textOf(id: string): string;
  /** Sets a notes page's icon along with its idea's. */
  setIcon(id: string, icon: string | null): void;
  /** A page's content as block JSON, for mapping it. */
  blocksOf?(id: string): Promise<BlockJson[]>;
  /** The shell's emoji picker. */
  readonly IconPicker?: ComponentType<IconPickerProps>;
}

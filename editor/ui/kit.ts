import type { ComponentType } from 'react';
import type * as Y from 'yjs';
import type { BlockJson } from '../content/types';
import type { EditorHost } from '../host';

// Views the shell lends the editor: they live above the editor's layer, so they come in as props.

/** What the editor asks of an emoji picker. */
export interface EmojiPickerSlotProps {
  anchor: HTMLElement | null;
  /** The pop-over's name. */
  label?: string;
  /** Shows "Remove" when there is something to remove. */
  hasValue: boolean;
  onPick: (emoji: string) => void;
  onRemove: () => void;
  onClose: () => void;
}

export interface EditorKit {
  EmojiPicker?: ComponentType<EmojiPickerSlotProps>;
}

/** What a block view asks of the editor surface it nests (synced bodies, button templates). */
export interface NestedSurfaceProps {
  host: EditorHost | null;
  doc?: Y.Doc;
  content?: readonly BlockJson[];
  onChange?: (blocks: BlockJson[]) => void;
  readOnly: boolean;
  depth: number;
  placeholder?: string;
  kit?: EditorKit;
}

export type NestedSurface = ComponentType<NestedSurfaceProps>;

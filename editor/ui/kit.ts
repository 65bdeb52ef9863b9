import type { ComponentType } from 'react';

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

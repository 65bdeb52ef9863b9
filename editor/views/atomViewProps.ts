import type { EditorHost } from '../host';

/** What a block atom drawn with React is given. */
export interface AtomViewProps {
  attrs: Readonly<Record<string, unknown>>;
  host: EditorHost | null;
  readOnly: boolean;
  /** True when the user has just made the block, so its first field may take focus. */
  fresh: boolean;
  /** Writes attributes of this block; false when the block is gone. */
  setAttrs(patch: Record<string, unknown>): boolean;
  /** Puts a block of another type with these attributes in this block's place. */
  replaceWith(type: string, attrs: Record<string, unknown>): void;
}

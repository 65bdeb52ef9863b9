/**
 * One entry of a menu; entries are data so menus, keys and tests share them.
 * `Node` is what the drawing layer draws (React's nodes for the shell).
 */
export type MenuEntry<Node = unknown> =
  | {
      kind?: 'item';
      id: string;
      label: string;
      icon?: Node;
      hint?: string;
      /** A second line, always shown. */
      description?: string;
      /** Why the entry is disabled; shown under it while it is. */
      note?: string;
      /** Marks the current choice with a tick. */
      selected?: boolean;
      disabled?: boolean;
      danger?: boolean;
      checked?: boolean;
      run: () => void;
      /** Keep the menu open after running (toggles). */
      keepOpen?: boolean;
    }
  | { kind: 'separator'; id: string }
  | { kind: 'section'; id: string; label: string }
  | { kind: 'custom'; id: string; render: (close: () => void) => Node };

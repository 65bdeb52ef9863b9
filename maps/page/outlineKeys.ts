// The outline's keyboard as data: a key in a row's title field becomes one
// command. Mod is ⌘ or Ctrl on every system here, as the help line says.

export type OutlineCommand =
  | { kind: 'focus'; delta: -1 | 1 }
  | { kind: 'move'; delta: -1 | 1 }
  | { kind: 'openNotes' }
  | { kind: 'add' }
  | { kind: 'indent' }
  | { kind: 'outdent' }
  | { kind: 'deleteEmpty' }
  | { kind: 'toggleCollapse' };

export interface OutlineKey {
  readonly key: string;
  readonly shiftKey: boolean;
  readonly altKey: boolean;
  readonly ctrlKey: boolean;
  readonly metaKey: boolean;
}

/** The command of a key in a title field; writing commands only in editable maps; null leaves the key to the field. */
export function outlineCommand(e: OutlineKey, ctx: { editable: boolean; empty: boolean }): OutlineCommand | null {
  const mod = e.ctrlKey || e.metaKey;
  if (e.key === 'ArrowUp' || e.key === 'ArrowDown') {
    const delta = e.key === 'ArrowUp' ? -1 : 1;
    if (e.altKey) return ctx.editable ? { kind: 'move', delta } : null;
    if (mod || e.shiftKey) return null;
    return { kind: 'focus', delta };
  }
  if (!ctx.editable) return null;
  if (e.key === 'Enter') return mod ? { kind: 'openNotes' } : e.shiftKey || e.altKey ? null : { kind: 'add' };
  if (e.key === 'Tab' && !mod && !e.altKey) return e.shiftKey ? { kind: 'outdent' } : { kind: 'indent' };
  if (e.key === 'Backspace' && ctx.empty && !mod && !e.altKey) return { kind: 'deleteEmpty' };
  if (e.key === '.' && mod) return { kind: 'toggleCollapse' };
  return null;
}

interface OutlineStore {
  node(id: string): { readonly collapsed: boolean } | undefined;
  childrenOf(id: string | null): readonly { readonly id: string }[];
  addSibling(id: string): string;
  addNode(fields: { parentId: string; beforeId: string }): string;
}

/** Enter in a row: a sibling after a collapsed or childless idea, else a new first child. Returns the new id. */
export function outlineAdd(store: OutlineStore, id: string): string | undefined {
  const node = store.node(id);
  if (!node) return undefined;
  const children = store.childrenOf(id);
  if (node.collapsed || children.length === 0) return store.addSibling(id);
  return store.addNode({ parentId: id, beforeId: children[0].id });
}

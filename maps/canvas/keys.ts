// The map canvas keyboard as data: a key press becomes one command, which the
// view runs. Keys typed into text fields never come here.

export type MapCommand =
  | { kind: 'undo' }
  | { kind: 'redo' }
  | { kind: 'search' }
  | { kind: 'duplicate' }
  | { kind: 'selectAll' }
  | { kind: 'openNotes' }
  | { kind: 'toggleCollapse' }
  | { kind: 'fitAll' }
  | { kind: 'fitSelection' }
  | { kind: 'shortcuts' }
  | { kind: 'escape' }
  | { kind: 'delete' }
  | { kind: 'addChild' }
  | { kind: 'addSibling' }
  | { kind: 'selectCentral' }
  | { kind: 'rename'; first?: string }
  | { kind: 'zoom'; factor: number }
  | { kind: 'zoomReset' }
  | { kind: 'nudge'; dx: number; dy: number }
  | { kind: 'move'; dx: number; dy: number };

/** The parts of a keyboard event the map reads. */
export interface KeyLike {
  readonly key: string;
  readonly code?: string;
  readonly shiftKey: boolean;
  readonly altKey: boolean;
  readonly ctrlKey: boolean;
  readonly metaKey: boolean;
}

export interface KeyContext {
  /** How many ideas are selected. */
  readonly selected: number;
  /** Mod is ⌘ on Apple systems and Ctrl elsewhere. */
  readonly mac: boolean;
}

const ARROWS: Readonly<Record<string, readonly [number, number]>> = {
  ArrowLeft: [-1, 0],
  ArrowRight: [1, 0],
  ArrowUp: [0, -1],
  ArrowDown: [0, 1],
};

/** The command of a key press on the canvas, or null when the map leaves the key alone. */
export function keyCommand(e: KeyLike, ctx: KeyContext): MapCommand | null {
  const mod = ctx.mac ? e.metaKey : e.ctrlKey;
  const single = ctx.selected === 1;
  const key = e.key;
  if (mod) {
    const k = key.toLowerCase();
    if (k === 'z') return e.shiftKey ? { kind: 'redo' } : { kind: 'undo' };
    if (k === 'y') return { kind: 'redo' };
    if (k === 'f') return { kind: 'search' };
    if (k === 'd') return ctx.selected > 0 ? { kind: 'duplicate' } : null;
    if (k === 'a') return { kind: 'selectAll' };
    if (key === 'Enter') return single ? { kind: 'openNotes' } : null;
    if (key === '.') return single ? { kind: 'toggleCollapse' } : null;
    return null;
  }
  // Other command keys (Ctrl on Apple systems) belong to the system.
  if (e.ctrlKey || e.metaKey) return null;
  if (e.shiftKey && (e.code === 'Digit1' || key === '!')) return { kind: 'fitAll' };
  if (e.shiftKey && (e.code === 'Digit2' || key === '@')) return { kind: 'fitSelection' };
  const arrow = ARROWS[key];
  if (arrow) {
    if (e.altKey) {
      const step = e.shiftKey ? 60 : 16;
      return ctx.selected > 0 ? { kind: 'nudge', dx: arrow[0] * step, dy: arrow[1] * step } : null;
    }
    return { kind: 'move', dx: arrow[0], dy: arrow[1] };
  }
  switch (key) {
    case '?':
      return { kind: 'shortcuts' };
    case 'Escape':
      return { kind: 'escape' };
    case 'Delete':
    case 'Backspace':
      return { kind: 'delete' };
    case 'Tab':
      return single ? (e.shiftKey ? { kind: 'addSibling' } : { kind: 'addChild' }) : null;
    case 'Enter':
      if (single) return { kind: 'addSibling' };
      return ctx.selected === 0 ? { kind: 'selectCentral' } : null;
    case 'F2':
      return single ? { kind: 'rename' } : null;
    case '+':
    case '=':
      return { kind: 'zoom', factor: 1.25 };
    case '-':
    case '_':
      return { kind: 'zoom', factor: 0.8 };
    case '0':
      return { kind: 'zoomReset' };
  }
  if ([...key].length === 1 && key !== ' ' && !e.altKey && single) return { kind: 'rename', first: key };
  return null;
}

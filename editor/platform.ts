// Platform words used in the editor's tooltips and hints.

/** Whether this is an Apple platform (Cmd instead of Ctrl). */
export const IS_MAC = typeof navigator !== 'undefined' && /Mac|iPhone|iPad/.test(navigator.platform || navigator.userAgent);

/** "⌘" on macOS, "Ctrl+" elsewhere. */
export const MOD = IS_MAC ? '⌘' : 'Ctrl+';

/** A tooltip: the label, then the shortcut in parentheses when there is one. */
export function tooltip(label: string, shortcut?: string): string {
  return shortcut ? `${label} (${shortcut})` : label;
}

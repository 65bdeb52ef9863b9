import { COMMANDS, commandById, shortcutInEffect } from './commands';
import { displayShortcut, EDITOR_SHORTCUTS, hasCommandModifier, RESERVED_SHORTCUTS, shortcutOf, type KeyInput } from './keys';

export const KEYMAP_HINT = 'Click a shortcut, then press the new keys. Editing shortcuts (bold, undo…) are fixed.';
export const NEEDS_MODIFIER = 'Shortcuts need Ctrl/⌘ or Alt, so they don’t get in the way of typing.';

export type Keymap = Readonly<Record<string, string>>;

export type AssignResult = { readonly ok: true; readonly keymap: Keymap } | { readonly ok: false; readonly message: string };

/**
 * Gives a command a custom shortcut, or says why not. The keymap is not changed
 * on refusal; on success the new keymap comes back.
 */
export function assignShortcut(commandId: string, shortcut: string, keymap: Keymap, apple: boolean): AssignResult {
  const shown = displayShortcut(shortcut, apple);
  if (!hasCommandModifier(shortcut)) return { ok: false, message: NEEDS_MODIFIER };
  if (RESERVED_SHORTCUTS.includes(shortcut) || EDITOR_SHORTCUTS.includes(shortcut)) return { ok: false, message: `${shown} is used by the editor or browser.` };
  const other = COMMANDS.find((c) => c.id !== commandId && shortcutInEffect(c.id, keymap) === shortcut);
  if (other) return { ok: false, message: `${shown} is already “${other.label}”.` };
  if (!commandById(commandId)) return { ok: false, message: 'That command no longer exists.' };
  return { ok: true, keymap: Object.freeze({ ...keymap, [commandId]: shortcut }) };
}

/** The keymap without a command's custom shortcut. */
export function resetShortcut(commandId: string, keymap: Keymap): Keymap {
  const next: Record<string, string> = { ...keymap };
  delete next[commandId];
  return Object.freeze(next);
}

/** Whether a command has a custom shortcut (and so a reset button). */
export function hasCustomShortcut(commandId: string, keymap: Keymap): boolean {
  return Object.prototype.hasOwnProperty.call(keymap, commandId) && !!keymap[commandId];
}

/** The reset button's label, "Reset {label} to {default shortcut}". */
export function resetLabel(commandId: string, apple: boolean): string {
  const command = commandById(commandId);
  return command ? `Reset ${command.label} to ${displayShortcut(command.keys, apple)}` : '';
}

/** The key button's accessible name. */
export function keyButtonLabel(commandId: string, keymap: Keymap, apple: boolean): string {
  const command = commandById(commandId);
  return command ? `${command.label}: ${displayShortcut(shortcutInEffect(commandId, keymap), apple)}. Press to change.` : '';
}

/** What one key press does while a shortcut is being recorded. */
export type RecordStep =
  | { readonly kind: 'stop' } // Escape: stop without change
  | { readonly kind: 'pass' } // Tab: let focus move on
  | { readonly kind: 'ignore' } // a lone modifier: consumed, keep recording
  | { readonly kind: 'refuse'; readonly message: string }
  | { readonly kind: 'assign'; readonly keymap: Keymap; readonly shortcut: string };

/** Decides a key press during recording for a command. Everything but "pass" consumes the key press. */
export function recordKey(commandId: string, event: KeyInput, keymap: Keymap, apple: boolean): RecordStep {
  if (event.key === 'Escape') return { kind: 'stop' };
  if (event.key === 'Tab') return { kind: 'pass' };
  const shortcut = shortcutOf(event, apple);
  if (!shortcut) return { kind: 'ignore' };
  const result = assignShortcut(commandId, shortcut, keymap, apple);
  return result.ok ? { kind: 'assign', keymap: result.keymap, shortcut } : { kind: 'refuse', message: result.message };
}

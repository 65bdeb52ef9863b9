/** Keyboard shortcuts as strings such as "Mod+Shift+L": reading them from events and showing them. */

/** The fields of a keyboard event that shortcuts read. */
export interface KeyInput {
  key: string;
  code: string;
  metaKey: boolean;
  ctrlKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
}

/** Whether a platform name is Apple's, where "Mod" is the Command key. */
export function isApplePlatformName(platform: string): boolean {
  return /Mac|iPhone|iPad/.test(platform);
}

/** Whether this window runs on an Apple platform. */
export function isApplePlatform(): boolean {
  if (typeof navigator === 'undefined') return false;
  const data = (navigator as Navigator & { userAgentData?: { platform?: string } }).userAgentData;
  return isApplePlatformName(navigator.platform || data?.platform || '');
}

const LONE_MODIFIERS = new Set(['Meta', 'Control', 'Shift', 'Alt']);

const CODE_KEYS: Readonly<Record<string, string>> = {
  Slash: '/',
  Backslash: '\\',
  BracketLeft: '[',
  BracketRight: ']',
};

/** The key part of a shortcut; the physical key wins for letters, digits and the bracket and slash keys. */
function keyPart(event: KeyInput): string {
  const code = event.code ?? '';
  if (/^Key[A-Z]$/.test(code)) return code.slice(3);
  if (/^Digit[0-9]$/.test(code)) return code.slice(5);
  if (CODE_KEYS[code]) return CODE_KEYS[code];
  const key = event.key ?? '';
  return [...key].length === 1 ? key.toUpperCase() : key;
}

/** The shortcut a key event makes, or null for a lone modifier (or a key event with no key). */
export function shortcutOf(event: KeyInput, apple: boolean = isApplePlatform()): string | null {
  if (!event.key || LONE_MODIFIERS.has(event.key)) return null;
  const parts: string[] = [];
  if (apple ? event.metaKey : event.ctrlKey) parts.push('Mod');
  if (apple && event.ctrlKey) parts.push('Ctrl');
  if (event.altKey) parts.push('Alt');
  if (event.shiftKey) parts.push('Shift');
  const key = keyPart(event);
  if (!key) return null;
  parts.push(key);
  return parts.join('+');
}

/** Splits a shortcut into its parts; "Mod++" is the plus key with Mod. */
export function shortcutParts(shortcut: string): string[] {
  const parts = shortcut.split('+');
  // A trailing "+" key leaves two empty parts at the end.
  if (shortcut.endsWith('++')) return [...parts.slice(0, -2), '+'];
  return parts;
}

/** The display form of a shortcut: its parts with single spaces, in the platform's symbols. */
export function displayShortcut(shortcut: string, apple: boolean = isApplePlatform()): string {
  return shortcutParts(shortcut)
    .map((part) => {
      switch (part) {
        case 'Mod':
          return apple ? '⌘' : 'Ctrl';
        case 'Shift':
          return apple ? '⇧' : 'Shift';
        case 'Alt':
          return apple ? '⌥' : 'Alt';
        case 'Backspace':
          return '⌫';
        default:
          return part;
      }
    })
    .join(' ');
}

/** Whether a shortcut holds Mod, Alt or Ctrl, so it cannot be mistaken for typing. */
export function hasCommandModifier(shortcut: string): boolean {
  const mods = shortcutParts(shortcut).slice(0, -1);
  return mods.includes('Mod') || mods.includes('Alt') || mods.includes('Ctrl');
}

/** Shortcuts the editor or the browser keeps for itself. */
export const RESERVED_SHORTCUTS: readonly string[] = Object.freeze([
  'Mod+B',
  'Mod+I',
  'Mod+U',
  'Mod+E',
  'Mod+Z',
  'Mod+Shift+Z',
  'Mod+C',
  'Mod+V',
  'Mod+X',
  'Mod+A',
  'Mod+D',
  'Mod+/',
  'Mod+S',
  'Mod+W',
  'Mod+T',
  'Mod+Q',
  'Mod+R',
]);

/**
 * The editor's own block and text keys from the shortcut sheet. A global command on one
 * of them would take the key away from the editor, so they are refused like the reserved ones.
 */
export const EDITOR_SHORTCUTS: readonly string[] = Object.freeze([
  'Mod+Shift+S',
  'Mod+Shift+H',
  'Mod+Shift+ArrowUp',
  'Mod+Shift+ArrowDown',
  'Mod+Enter',
  ...Array.from({ length: 10 }, (_, i) => `Mod+Alt+${i}`),
]);

/** The parts of an event target the editable-element rule reads. */
interface TargetLike {
  tagName?: string;
  type?: string;
  isContentEditable?: boolean;
}

const NON_TEXT_INPUTS = new Set(['button', 'checkbox', 'radio', 'range', 'color', 'file', 'submit', 'reset', 'image']);

/** Whether a key event comes from a text input, a text area or editable content. */
export function isEditableTarget(target: unknown): boolean {
  if (typeof target !== 'object' || target === null) return false;
  const t = target as TargetLike;
  if (t.isContentEditable) return true;
  const tag = (t.tagName ?? '').toUpperCase();
  if (tag === 'TEXTAREA') return true;
  if (tag === 'INPUT') return !NON_TEXT_INPUTS.has((t.type ?? 'text').toLowerCase());
  return false;
}

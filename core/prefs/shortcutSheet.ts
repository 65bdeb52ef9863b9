import { COMMANDS, shortcutInEffect } from './commands';
import { displayShortcut } from './keys';

export interface SheetRow {
  /** Key text in the platform's symbols, parts separated by spaces. */
  readonly keys: string;
  readonly label: string;
}

export interface SheetSection {
  readonly title: string;
  readonly rows: readonly SheetRow[];
}

export const SHORTCUT_SHEET_TITLE = 'Keyboard shortcuts';

// Written with Windows names; "Ctrl" here is the command modifier.
const FIXED: readonly (readonly [section: string, keys: string, label: string])[] = [
  ['Text', 'Ctrl B', 'Bold'],
  ['Text', 'Ctrl I', 'Italic'],
  ['Text', 'Ctrl U', 'Underline'],
  ['Text', 'Ctrl Shift S', 'Strikethrough'],
  ['Text', 'Ctrl E', 'Inline code'],
  ['Text', 'Ctrl K', 'Add link to selection'],
  ['Text', 'Ctrl Shift H', 'Apply last used colour'],
  ['Text', 'Ctrl Z / Ctrl Shift Z', 'Undo / redo'],
  ['Blocks', '/', 'Insert a block'],
  ['Blocks', '@', 'Mention a page, person or date'],
  ['Blocks', '[[', 'Link to a page'],
  ['Blocks', 'Esc', 'Select the current block'],
  ['Blocks', 'Ctrl /', 'Open the block menu'],
  ['Blocks', 'Ctrl D', 'Duplicate block'],
  ['Blocks', 'Ctrl Shift ↑ / ↓', 'Move block up / down'],
  ['Blocks', 'Ctrl ↵', 'Check a to-do / open a toggle'],
  ['Blocks', 'Shift ↑ / ↓', 'Extend block selection'],
  ['Blocks', 'Ctrl Alt 0', 'Turn into text'],
  ['Blocks', 'Ctrl Alt 1 / 2 / 3', 'Turn into heading 1 / 2 / 3'],
  ['Blocks', 'Ctrl Alt 4', 'Turn into to-do'],
  ['Blocks', 'Ctrl Alt 5', 'Turn into bulleted list'],
  ['Blocks', 'Ctrl Alt 6', 'Turn into numbered list'],
  ['Blocks', 'Ctrl Alt 7', 'Turn into toggle'],
  ['Blocks', 'Ctrl Alt 8', 'Turn into code'],
  ['Blocks', 'Ctrl Alt 9', 'New sub-page'],
  ['Blocks', 'Tab / Shift Tab', 'Indent / outdent list items'],
  ['Markdown', '# / ## / ###', 'Headings'],
  ['Markdown', '- or *', 'Bulleted list'],
  ['Markdown', '1.', 'Numbered list'],
  ['Markdown', '[]', 'To-do'],
  ['Markdown', '>', 'Toggle'],
  ['Markdown', '"', 'Quote'],
  ['Markdown', '```', 'Code block'],
  ['Markdown', '---', 'Divider'],
  ['Markdown', '**text** / *text*', 'Bold / italic'],
  ['Markdown', '`text` / ~~text~~', 'Code / strikethrough'],
  ['Markdown', '$$x$$', 'Inline equation'],
];

const APPLE_WORDS: Readonly<Record<string, string>> = { Ctrl: '⌘', Alt: '⌥', Shift: '⇧' };

/** Key text of the fixed rows in the platform's symbols. */
export function platformKeys(keys: string, apple: boolean): string {
  if (!apple) return keys;
  return keys
    .split(' ')
    .map((word) => APPLE_WORDS[word] ?? word)
    .join(' ');
}

/** The sections of the shortcut sheet: the global commands with their shortcuts in effect, then the editor's fixed keys. */
export function shortcutSheet(keymap: Readonly<Record<string, string>>, apple: boolean): readonly SheetSection[] {
  const general: SheetSection = {
    title: 'General',
    rows: COMMANDS.map((c) => ({ keys: displayShortcut(shortcutInEffect(c.id, keymap), apple), label: c.label })),
  };
  const sections: SheetSection[] = [general];
  for (const [title, keys, label] of FIXED) {
    let section = sections.find((s) => s.title === title);
    if (!section) {
      section = { title, rows: [] };
      sections.push(section);
    }
    (section.rows as SheetRow[]).push({ keys: platformKeys(keys, apple), label });
  }
  return sections;
}

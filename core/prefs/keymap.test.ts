import { describe, expect, it } from 'vitest';
import { assignShortcut, hasCustomShortcut, keyButtonLabel, NEEDS_MODIFIER, recordKey, resetLabel, resetShortcut } from './keymap';
import { shortcutInEffect } from './commands';
import type { KeyInput } from './keys';

function key(mods: string, keyValue: string, code = ''): KeyInput {
  const has = (m: string) => mods.split('+').includes(m);
  return { key: keyValue, code, metaKey: has('meta'), ctrlKey: has('ctrl'), altKey: has('alt'), shiftKey: has('shift') };
}

describe('assigning a shortcut', () => {
  it.each([
    ['no modifier', 'newPage', 'N', {}, NEEDS_MODIFIER],
    ['Shift only', 'newPage', 'Shift+N', {}, NEEDS_MODIFIER],
    ['a named key alone', 'newPage', 'F2', {}, NEEDS_MODIFIER],
    ['reserved bold', 'newPage', 'Mod+B', {}, 'Ctrl B is used by the editor or browser.'],
    ['reserved redo', 'search', 'Mod+Shift+Z', {}, 'Ctrl Shift Z is used by the editor or browser.'],
    ['reserved block menu', 'search', 'Mod+/', {}, 'Ctrl / is used by the editor or browser.'],
    ['the editor’s turn-into key', 'newPage', 'Mod+Alt+1', {}, 'Ctrl Alt 1 is used by the editor or browser.'],
    ['the editor’s strikethrough', 'newPage', 'Mod+Shift+S', {}, 'Ctrl Shift S is used by the editor or browser.'],
    ['the editor’s to-do key', 'newPage', 'Mod+Enter', {}, 'Ctrl Enter is used by the editor or browser.'],
    ['another command’s default', 'newPage', 'Mod+K', {}, 'Ctrl K is already “Search”.'],
    ['another command’s custom one', 'newPage', 'Mod+Alt+J', { trash: 'Mod+Alt+J' }, 'Ctrl Alt J is already “Open trash”.'],
  ])('%s is refused', (_name, id, shortcut, keymap, message) => {
    expect(assignShortcut(id, shortcut, keymap, false)).toEqual({ ok: false, message });
  });

  it('messages use the Mac symbols on Apple platforms', () => {
    expect(assignShortcut('newPage', 'Mod+Shift+L', {}, true)).toEqual({ ok: false, message: '⌘ ⇧ L is already “Toggle dark mode”.' });
    expect(assignShortcut('newPage', 'Mod+T', {}, true)).toEqual({ ok: false, message: '⌘ T is used by the editor or browser.' });
  });

  it.each([
    ['Mod and a letter', 'newPage', 'Mod+Alt+N', {}],
    ['Alt alone as modifier', 'newPage', 'Alt+N', {}],
    ['Ctrl on a Mac', 'newPage', 'Ctrl+N', {}],
    ['its own current custom shortcut', 'newPage', 'Mod+Alt+J', { newPage: 'Mod+Alt+J' }],
    ['its own default', 'newPage', 'Mod+N', { newPage: 'Mod+Alt+J' }],
    ['a default freed by another command’s custom shortcut', 'trash', 'Mod+K', { search: 'Mod+Alt+K' }],
  ])('%s is accepted', (_name, id, shortcut, keymap) => {
    const result = assignShortcut(id, shortcut, keymap, false);
    expect(result.ok).toBe(true);
    if (result.ok) expect(shortcutInEffect(id, result.keymap)).toBe(shortcut);
  });

  it('a refusal leaves the keymap as it was', () => {
    const keymap = Object.freeze({ newPage: 'Mod+Alt+N' });
    assignShortcut('newPage', 'Mod+B', keymap, false);
    expect(keymap).toEqual({ newPage: 'Mod+Alt+N' });
  });

  it('reset removes only that command’s entry, bringing back its default', () => {
    const keymap = { newPage: 'Mod+Alt+N', trash: 'Mod+Alt+T' };
    const next = resetShortcut('newPage', keymap);
    expect(next).toEqual({ trash: 'Mod+Alt+T' });
    expect(shortcutInEffect('newPage', next)).toBe('Mod+N');
    expect(hasCustomShortcut('newPage', next)).toBe(false);
    expect(hasCustomShortcut('trash', next)).toBe(true);
  });

  it('labels of the key and reset buttons', () => {
    expect(keyButtonLabel('newPage', { newPage: 'Mod+Alt+N' }, false)).toBe('New page: Ctrl Alt N. Press to change.');
    expect(resetLabel('newPage', false)).toBe('Reset New page to Ctrl N');
    expect(resetLabel('trash', true)).toBe('Reset Open trash to ⌘ ⇧ ⌫');
  });
});

describe('recording a shortcut', () => {
  it.each([
    ['Escape stops', key('', 'Escape', 'Escape'), 'stop'],
    ['Tab passes', key('', 'Tab', 'Tab'), 'pass'],
    ['Shift+Tab passes', key('shift', 'Tab', 'Tab'), 'pass'],
    ['a lone modifier is ignored', key('ctrl', 'Control', 'ControlLeft'), 'ignore'],
    ['a bare letter is refused', key('', 'n', 'KeyN'), 'refuse'],
    ['a reserved one is refused', key('ctrl', 'b', 'KeyB'), 'refuse'],
    ['a free one is assigned', key('ctrl+alt', 'n', 'KeyN'), 'assign'],
  ])('%s', (_name, event, kind) => {
    expect(recordKey('newPage', event, {}, false).kind).toBe(kind);
  });

  it('an assignment carries the new keymap', () => {
    expect(recordKey('newPage', key('ctrl+shift', 'y', 'KeyY'), { trash: 'Mod+Alt+T' }, false)).toEqual({
      kind: 'assign',
      shortcut: 'Mod+Shift+Y',
      keymap: { trash: 'Mod+Alt+T', newPage: 'Mod+Shift+Y' },
    });
  });
});

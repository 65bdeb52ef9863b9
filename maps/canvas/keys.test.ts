import { expect, it } from 'vitest';
import { keyCommand, type KeyLike } from './keys';

const press = (key: string, mods: Partial<KeyLike> = {}): KeyLike => ({ key, shiftKey: false, altKey: false, ctrlKey: false, metaKey: false, ...mods });
const pc = (selected: number) => ({ selected, mac: false });

it.each([
  ['Ctrl+Z', press('z', { ctrlKey: true }), 0, { kind: 'undo' }],
  ['Ctrl+Shift+Z', press('Z', { ctrlKey: true, shiftKey: true }), 0, { kind: 'redo' }],
  ['Ctrl+Y', press('y', { ctrlKey: true }), 0, { kind: 'redo' }],
  ['Ctrl+Enter', press('Enter', { ctrlKey: true }), 1, { kind: 'openNotes' }],
  ['Ctrl+.', press('.', { ctrlKey: true }), 1, { kind: 'toggleCollapse' }],
  ['Ctrl+K', press('k', { ctrlKey: true }), 1, null],
  ['Tab', press('Tab'), 1, { kind: 'addChild' }],
  ['Shift+Tab', press('Tab', { shiftKey: true }), 1, { kind: 'addSibling' }],
  ['Tab with two selected', press('Tab'), 2, null],
  ['Enter', press('Enter'), 1, { kind: 'addSibling' }],
  ['Enter with nothing selected', press('Enter'), 0, { kind: 'selectCentral' }],
  ['F2', press('F2'), 1, { kind: 'rename' }],
  ['a letter', press('k'), 1, { kind: 'rename', first: 'k' }],
  ['a letter with nothing selected', press('k'), 0, null],
  ['space', press(' '), 1, null],
  ['Alt+letter', press('k', { altKey: true }), 1, null],
  ['Delete', press('Delete'), 2, { kind: 'delete' }],
  ['Backspace', press('Backspace'), 1, { kind: 'delete' }],
  ['+', press('+'), 1, { kind: 'zoom', factor: 1.25 }],
  ['-', press('-'), 1, { kind: 'zoom', factor: 0.8 }],
  ['0', press('0'), 1, { kind: 'zoomReset' }],
  ['Shift+1', press('!', { shiftKey: true, code: 'Digit1' }), 0, { kind: 'fitAll' }],
  ['Shift+2', press('@', { shiftKey: true, code: 'Digit2' }), 1, { kind: 'fitSelection' }],
  ['?', press('?', { shiftKey: true }), 1, { kind: 'shortcuts' }],
  ['Escape', press('Escape'), 1, { kind: 'escape' }],
  ['ArrowLeft', press('ArrowLeft'), 1, { kind: 'move', dx: -1, dy: 0 }],
  ['Alt+ArrowDown', press('ArrowDown', { altKey: true }), 1, { kind: 'nudge', dx: 0, dy: 16 }],
  ['Alt+Shift+ArrowRight', press('ArrowRight', { altKey: true, shiftKey: true }), 1, { kind: 'nudge', dx: 60, dy: 0 }],
])('%s', (_name, event, selected, command) => {
  expect(keyCommand(event, pc(selected))).toEqual(command);
});

it('uses ⌘ as Mod on Apple systems and leaves Ctrl alone there', () => {
  expect(keyCommand(press('z', { metaKey: true }), { selected: 0, mac: true })).toEqual({ kind: 'undo' });
  expect(keyCommand(press('z', { ctrlKey: true }), { selected: 0, mac: true })).toBeNull();
  expect(keyCommand(press('z', { metaKey: true }), { selected: 0, mac: false })).toBeNull();
});

import { describe, expect, it } from 'vitest';
import type { PropertyType } from '../../../model/types';
import { canClear, cellClickAction, cellKeyAction, moveFocus } from './grid';

describe('grid focus', () => {
  it.each([
    ['ArrowDown', { row: 0, col: 0 }, { row: 1, col: 0 }],
    ['ArrowRight', { row: 1, col: 1 }, { row: 1, col: 2 }],
    ['ArrowUp', { row: 0, col: 1 }, { row: 0, col: 1 }],
    ['ArrowLeft', { row: 2, col: 0 }, { row: 2, col: 0 }],
    ['ArrowDown', { row: 2, col: 2 }, { row: 2, col: 2 }],
    ['ArrowRight', { row: 2, col: 2 }, { row: 2, col: 2 }],
  ])('%s from %o goes to %o in a 3 × 3 grid', (key, from, to) => {
    expect(moveFocus(from, key, 3, 3)).toEqual(to);
  });

  it('ignores other keys and empty grids', () => {
    expect(moveFocus({ row: 0, col: 0 }, 'Tab', 3, 3)).toBeNull();
    expect(moveFocus({ row: 0, col: 0 }, 'ArrowDown', 0, 3)).toBeNull();
  });

  it('brings a focus left outside a shrunken grid back in', () => {
    expect(moveFocus({ row: 9, col: 5 }, 'ArrowUp', 3, 2)).toEqual({ row: 2, col: 1 });
  });
});

describe('cell keys', () => {
  it.each<[PropertyType, string, boolean, string | null]>([
    ['title', 'Enter', false, 'edit'],
    ['title', 'Enter', true, 'open'],
    ['text', 'Enter', false, 'edit'],
    ['formula', 'Enter', false, null],
    ['checkbox', ' ', false, 'toggle'],
    ['text', ' ', false, null],
    ['text', 'Backspace', false, 'clear'],
    ['date', 'Delete', false, 'clear'],
    ['checkbox', 'Delete', false, 'clear'],
    ['title', 'Backspace', false, null],
    ['unique_id', 'Delete', false, null],
    ['rollup', 'Backspace', false, null],
    ['created_time', 'Backspace', false, null],
    ['text', 'a', false, null],
  ])('%s + %s (ctrl %s) → %s', (type, key, ctrl, want) => {
    expect(cellKeyAction(type, { key, ctrl }, true)).toBe(want);
  });

  it('does nothing but open rows when read-only', () => {
    expect(cellKeyAction('text', { key: 'Enter' }, false)).toBeNull();
    expect(cellKeyAction('text', { key: 'Delete' }, false)).toBeNull();
    expect(cellKeyAction('checkbox', { key: ' ' }, false)).toBeNull();
    expect(cellKeyAction('title', { key: 'Enter', ctrl: true }, false)).toBe('open');
    expect(cellClickAction('checkbox', false)).toBeNull();
  });

  it.each<[PropertyType, string | null]>([
    ['checkbox', 'toggle'],
    ['button', 'press'],
    ['select', 'edit'],
    ['relation', 'edit'],
    ['last_edited_by', null],
  ])('a click on a %s cell → %s', (type, want) => {
    expect(cellClickAction(type, true)).toBe(want);
  });

  it('clears stored types only', () => {
    expect(['text', 'number', 'files', 'relation'].every((t) => canClear(t as PropertyType))).toBe(true);
    expect(['title', 'formula', 'button', 'unique_id', 'created_by'].some((t) => canClear(t as PropertyType))).toBe(false);
  });
});

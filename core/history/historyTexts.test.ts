import { describe, expect, it } from 'vitest';
import type { DiffLine } from './diff';
import { changesHeading, lineParts, listTitle, restoredMessage, restoreState, shownLines, versionDate, versionDetail } from './historyTexts';

const MINUTE = 60_000;
// Local times, so the texts do not depend on the machine's time zone.
const at = new Date(2026, 2, 4, 14, 5).getTime();
const diff = (...ops: DiffLine['op'][]): DiffLine[] => ops.map((op) => ({ op, type: 'paragraph', text: 'x' }));

describe('history dialog texts', () => {
  it.each([
    ['', 'Untitled'],
    ['Plans', 'Plans'],
  ])('lists the page %j as %j', (title, shown) => {
    expect(listTitle(title)).toBe(shown);
  });

  it.each([
    [new Date(2026, 2, 4, 14, 5).getTime(), 'Mar 4, 2:05 PM'],
    [new Date(2026, 11, 25, 9, 0).getTime(), 'Dec 25, 9:00 AM'],
    [new Date(2025, 0, 1, 0, 7).getTime(), 'Jan 1, 12:07 AM'],
  ])('dates a version taken at %i as %j', (time, text) => {
    expect(versionDate(time)).toBe(text);
  });

  it.each([
    ['first', 0, 12, 'Opened · just now · 12 characters'],
    ['edit', 5 * MINUTE, 1, 'Edited · 5 minutes ago · 1 character'],
    ['close', 3 * 3_600_000, 1234567, 'Edited · 3 hours ago · 1,234,567 characters'],
    ['restore', 2 * 86_400_000, 0, 'Before a restore · 2 days ago · 0 characters'],
  ] as const)('describes a %s version %i ms old with %i characters', (reason, age, chars, text) => {
    expect(versionDetail({ reason, at, chars }, at + age)).toBe(text);
  });

  it.each([
    [[], false, 'Same as now'],
    [diff('same', 'same'), true, 'Same as now'],
    [diff('same', 'add'), false, '1 block differs from now'],
    [diff('del', 'add', 'same'), false, '2 blocks differ from now'],
    [diff('del'), true, '1 line differs from now'],
    [diff('del', 'add', 'add'), true, '3 lines differ from now'],
  ])('heads the changes %j (map %s) with %j', (lines, isMap, text) => {
    expect(changesHeading(lines, isMap)).toBe(text);
  });

  it('shows the diff under "Changes since" and every line of the version under "This version"', () => {
    const version = [{ type: 'heading', text: 'A' }, { type: 'paragraph', text: '' }];
    const changes = diff('add');
    expect(shownLines('changes', version, () => changes)).toBe(changes);
    expect(shownLines('version', version, () => changes)).toEqual([
      { op: 'same', type: 'heading', text: 'A' },
      { op: 'same', type: 'paragraph', text: '' },
    ]);
  });

  it.each([
    ['add', 'new', { mark: '+', prefix: 'Added: ', text: 'new' }],
    ['del', 'old', { mark: '−', prefix: 'Removed: ', text: 'old' }],
    ['same', 'kept', { mark: '', prefix: '', text: 'kept' }],
    ['del', '', { mark: '−', prefix: 'Removed: ', text: ' ' }],
  ] as const)('draws a %s line %j', (op, text, parts) => {
    expect(lineParts({ op, type: 'paragraph', text })).toEqual(parts);
  });

  it.each([
    [true, false, false, { disabled: false, hint: null }],
    [false, false, false, { disabled: true, hint: null }],
    [true, true, false, { disabled: true, hint: null }],
    [true, false, true, { disabled: true, hint: 'Unlock the page to restore' }],
  ])('restore with a selection %s, running %s, locked %s', (selected, restoring, locked, state) => {
    expect(restoreState(selected, restoring, locked)).toEqual(state);
  });

  it('names the restored version by its local date and time', () => {
    expect(restoredMessage(at)).toBe('Restored the version from Mar 4, 2026, 2:05 PM');
  });
});

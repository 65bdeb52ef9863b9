import { describe, expect, it } from 'vitest';
import { tabsThatFit } from './tabFit';

const tabs = (...widths: number[]) => widths.map((width, i) => ({ id: `v${i}`, width }));

describe('tabsThatFit', () => {
  const cases: [string, number[], string, number, string[] | null][] = [
    ['all fit: none go under more', [100, 100, 100], 'v0', 306, null],
    ['the rest go under more, with room for it', [100, 100, 100, 100], 'v0', 300, ['v0', 'v1']],
    ['an active tab past the edge takes the last place', [100, 100, 100, 100, 100, 100, 100], 'v6', 300, ['v0', 'v6']],
    ['a wide active tab pushes out as many as needed', [100, 100, 100, 250], 'v3', 300, ['v3']],
    ['no room at all still draws the active tab', [100, 100], 'v1', 50, ['v1']],
  ];
  it.each(cases)('%s', (_name, widths, active, room, want) => {
    expect(tabsThatFit(tabs(...widths), active, room, 48, 2)).toEqual(want);
  });
});

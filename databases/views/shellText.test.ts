import { describe, expect, it } from 'vitest';
import { deletedRowsText, emptyResultText, filterButtonLabel, filterChipLabel, hiddenGroupsText, showsEmptyText, sourceButtonLabel } from './shellText';

describe('shell texts', () => {
  it.each([
    ['', false, 'No pages yet.'],
    ['', true, 'No pages match the filters.'],
    ['   ', true, 'No pages match the filters.'],
    ['tea', true, 'No pages match “tea”.'],
  ])('an empty result with search %j and filters %s says %j', (search, filters, text) => {
    expect(emptyResultText(search, filters)).toBe(text);
  });

  it('counts in words', () => {
    expect([filterButtonLabel(0), filterButtonLabel(1), filterButtonLabel(3)]).toEqual(['Filter', 'Filter, 1 rule', 'Filter, 3 rules']);
    expect([filterChipLabel(1), filterChipLabel(2)]).toEqual(['1 filter', '2 filters']);
    expect([deletedRowsText(1), deletedRowsText(4)]).toEqual(['Page deleted', '4 pages deleted']);
    expect([hiddenGroupsText(1), hiddenGroupsText(2)]).toEqual(['1 hidden group', '2 hidden groups']);
  });

  it('leaves the empty state to calendars, charts and boards', () => {
    expect(['table', 'list', 'gallery', 'timeline', 'calendar', 'chart', 'board'].filter(showsEmptyText)).toEqual(['table', 'list', 'gallery', 'timeline']);
  });

  it('names the source of a linked view when its host page exists', () => {
    expect(sourceButtonLabel({ title: 'Projects' })).toBe('Open the source database, on Projects');
    expect(sourceButtonLabel({ title: '' })).toBe('Open the source database, on Untitled');
    expect(sourceButtonLabel(null)).toBe('Open the source database');
  });
});

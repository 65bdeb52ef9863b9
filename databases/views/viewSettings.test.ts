import { describe, expect, it } from 'vitest';
import { database, property, view } from '../compute/records';
import { DB } from '../query/testDatabase';
import {
  boardGroupChoices, groupChoices, groupSpecFor, hiddenProperties, hideVisible, moveVisible, offersBucket, showAllVisible, shownDateProperty,
  shownProperties, showVisible,
} from './viewSettings';

const db = database('d', [property('a', 'A', 'text'), property('b', 'B', 'number'), property('c', 'C', 'date'), property('x', 'X', 'created_time')]);
const ids = (list: { id: string }[]) => list.map((p) => p.id);

describe('the properties tab', () => {
  const v = view('v', { visible: ['b', 'gone', 'title', 'a', 'b'] });

  it('shows existing non-title properties of `visible` once, in order, and hides the rest', () => {
    expect(ids(shownProperties(db, v))).toEqual(['b', 'a']);
    expect(ids(hiddenProperties(db, v))).toEqual(['c', 'x']);
  });

  it('moves, hides and shows, dropping what no longer exists', () => {
    expect(moveVisible(db, v, 'a', -1)).toEqual(['a', 'b']);
    expect(moveVisible(db, v, 'b', -1)).toEqual(['b', 'a']);
    expect(hideVisible(db, v, 'b')).toEqual(['a']);
    expect(showVisible(db, v, 'c')).toEqual(['b', 'a', 'c']);
    expect(showAllVisible(db, v)).toEqual(['b', 'a', 'c', 'x']);
  });
});

describe('grouping choices', () => {
  it('offers every property but files and buttons, without the grouping one for sub-groups', () => {
    const all = ids(groupChoices(DB));
    expect(all).not.toContain('files');
    expect(all).not.toContain('button');
    expect(ids(groupChoices(DB, 'status'))).not.toContain('status');
  });

  it('lets a board group by its own list of types', () => {
    expect(ids(boardGroupChoices(DB))).toEqual(['notes', 'priority', 'status', 'tags', 'due', 'owner', 'links', 'done', 'creator']);
  });

  it('stores a fresh grouping, and offers buckets for numbers and number formulas', () => {
    expect(groupSpecFor('b')).toEqual({ propertyId: 'b', hidden: [], order: [], granularity: 'month', bucket: 10 });
    const find = (id: string) => DB.properties.find((p) => p.id === id)!;
    expect(['score', 'double', 'notes', 'soon'].map((id) => offersBucket(DB, find(id)))).toEqual([true, true, false, false]);
  });

  it('shows a calendar by its date property, else the first date-like one', () => {
    expect(shownDateProperty(db, view('v', { dateProperty: 'x' }))?.id).toBe('x');
    expect(shownDateProperty(db, view('v', { dateProperty: 'gone' }))?.id).toBe('c');
    expect(shownDateProperty(database('e', []), view('v'))).toBeNull();
  });
});

import { describe, expect, it } from 'vitest';
import { PROPERTY_TYPES, computedTypes, optionTypes, propertyTypeLabels, propertyTypes, typeFacts, type PropertyType, type PropertyTypeFacts } from './propertyTypes';

const where = (test: (f: PropertyTypeFacts) => boolean): PropertyType[] => propertyTypes.filter((t) => test(PROPERTY_TYPES[t])).sort();
const sorted = (list: string[]): string[] => [...list].sort();

describe('the property-type table', () => {
  it.each<[string, (f: PropertyTypeFacts) => boolean, string[]]>([
    ['computed types', (f) => f.computed, ['formula', 'rollup', 'created_time', 'created_by', 'last_edited_time', 'last_edited_by', 'button']],
    ['option-bearing types', (f) => f.options, ['select', 'multi_select', 'status']],
    ['date-like types', (f) => f.dateLike, ['date', 'created_time', 'last_edited_time']],
    [
      'types opening an editor',
      (f) => f.editor !== null,
      ['title', 'text', 'number', 'select', 'multi_select', 'status', 'date', 'person', 'files', 'url', 'email', 'phone', 'relation'],
    ],
    ['types a board groups by', (f) => f.boardGroup, ['select', 'status', 'multi_select', 'person', 'checkbox', 'relation', 'text', 'date', 'created_by']],
    ['types that trigger automations', (f) => f.trigger, ['text', 'number', 'select', 'multi_select', 'status', 'date', 'person', 'files', 'checkbox', 'url', 'email', 'phone', 'relation']],
    ['types actions may set', (f) => f.actionSettable, ['text', 'number', 'select', 'multi_select', 'status', 'date', 'person', 'checkbox', 'url', 'email', 'phone']],
    ['types the Group tab leaves out', (f) => !f.groupable, ['files', 'button']],
    ['types filters and sorts leave out', (f) => !f.queryable, ['button']],
    ['types charts measure', (f) => f.measurable, ['number', 'formula', 'rollup']],
    ['types the quick search reads', (f) => f.searched, ['title', 'text', 'url', 'email', 'phone', 'select', 'multi_select', 'status']],
  ])('%s', (_name, test, expected) => {
    expect(where(test)).toEqual(sorted(expected));
  });

  it('holds the 22 types in menu order, with their labels', () => {
    expect(propertyTypes).toHaveLength(22);
    expect(propertyTypes.slice(0, 4)).toEqual(['title', 'text', 'number', 'select']);
    expect(propertyTypeLabels.files).toBe('Files & media');
    expect(propertyTypeLabels.unique_id).toBe('ID');
    expect(new Set(Object.values(propertyTypeLabels)).size).toBe(22);
  });

  it('keeps the facts consistent with each other', () => {
    for (const t of propertyTypes) {
      const f = PROPERTY_TYPES[t];
      if (f.computed) expect([t, f.writable, f.editor, f.trigger, f.actionSettable]).toEqual([t, false, null, false, false]);
      if (f.options) expect([t, f.editor]).toEqual([t, 'option']);
      if (f.actionSettable || f.trigger) expect([t, f.writable]).toEqual([t, true]);
    }
  });

  it('derives the old sets from the table', () => {
    expect(sorted([...computedTypes])).toEqual(where((f) => f.computed));
    expect(sorted([...optionTypes])).toEqual(where((f) => f.options));
  });

  it('reads an unknown type (from a newer device) as inert', () => {
    const f = typeFacts('sparkline' as PropertyType);
    expect([f.editor, f.writable, f.trigger, f.actionSettable, f.boardGroup, f.computed]).toEqual([null, false, false, false, false, false]);
    expect(typeFacts('toString' as PropertyType)).toBe(f);
  });
});

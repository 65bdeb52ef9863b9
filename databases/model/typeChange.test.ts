import { describe, expect, it } from 'vitest';
import { valueText } from '../values/compare';
import { testWorkspace } from './testWorkspace';
import { optionTypes, type PropertyType } from './types';

/** A database with one property of `from` holding the given values in its rows. */
function withValues(from: PropertyType, values: ((ids: Record<string, string>) => unknown)[], options: string[] = []) {
  const t = testWorkspace();
  const id = t.dbs.create({ inline: false, blankRows: 0 }).id;
  const p = t.dbs.addProperty(id, { type: from, name: 'P' });
  const ids: Record<string, string> = {};
  for (const name of options) ids[name] = t.dbs.addOption(id, p.id, name).id;
  const rows = values.map((make) => {
    const row = t.dbs.addRow(id);
    t.dbs.setValue(row, p.id, make(ids));
    return row;
  });
  return { ...t, id, pid: p.id, rows, ids };
}

const optionNames = (t: ReturnType<typeof withValues>) => (t.dbs.prop(t.id, t.pid).options ?? []).map((o) => o.name);
const valuesOf = (t: ReturnType<typeof withValues>) => t.rows.map((r) => t.dbs.row(r)!.values[t.pid]);
const nameOf = (t: ReturnType<typeof withValues>, v: unknown) => (t.dbs.prop(t.id, t.pid).options ?? []).find((o) => o.id === v)?.name;

describe('changing a type converts every value', () => {
  it.each<[PropertyType, ((ids: Record<string, string>) => unknown)[], string[], PropertyType, unknown[]]>([
    ['multi_select', [(o) => [o.A, o.B], () => null], ['A', 'B'], 'text', ['A, B', undefined]],
    ['checkbox', [() => null, () => true], [], 'text', ['false', 'true']],
    ['number', [() => 1234.5, () => 0.1 + 0.2], [], 'text', ['1234.5', '0.3']],
    ['text', [() => '$1,200.50', () => 'n/a', () => '-3e2'], [], 'number', [1200.5, undefined, -300]],
    ['text', [() => 'yes', () => ' Done ', () => 'nope'], [], 'checkbox', [true, true, undefined]],
    ['number', [() => 0, () => 1], [], 'checkbox', [undefined, true]],
    ['text', [() => '2026-03-01 09:30', () => '12/25/2026', () => 'soon'], [], 'date', [{ start: '2026-03-01T09:30' }, { start: '2026-12-25' }, undefined]],
    ['date', [() => ({ start: '2026-03-01T09:30', end: '2026-03-02T10:00' })], [], 'text', ['March 1, 2026 9:30 AM → March 2, 2026 10:00 AM']],
    ['person', [() => ['me', 'u2']], [], 'text', ['You, Unknown']],
    ['files', [() => [{ src: 'https://x.org/a.pdf', name: 'a.pdf', size: 0 }]], [], 'files', [[{ src: 'https://x.org/a.pdf', name: 'a.pdf', size: 0 }]]],
    ['text', [() => 'x'], [], 'relation', [undefined]],
    ['text', [() => 'x'], [], 'formula', [undefined]],
  ])('%s → %s', (from, values, options, to, expected) => {
    const t = withValues(from, values, options);
    if (from === to) return;
    t.dbs.changeType(t.id, t.pid, to);
    expect(valuesOf(t)).toEqual(expected);
  });

  it('turns text "red, blue" into the options red and blue, each made once', () => {
    const t = withValues('text', [() => 'red, blue', () => 'Blue', () => ' , ']);
    t.dbs.changeType(t.id, t.pid, 'multi_select');
    expect(optionNames(t)).toEqual(['red', 'blue']);
    expect(valuesOf(t).map((v) => (v as string[] | undefined)?.map((id) => nameOf(t, id)))).toEqual([['red', 'blue'], ['blue'], undefined]);
    const colours = t.dbs.prop(t.id, t.pid).options!.map((o) => o.color);
    expect(colours).toEqual(['gray', 'brown']);
  });

  it('turns text into a select by the first value and reuses options by name', () => {
    const t = withValues('text', [() => 'High', () => 'high ', () => 'Low']);
    t.dbs.changeType(t.id, t.pid, 'select');
    expect(optionNames(t)).toEqual(['High', 'Low']);
    expect(valuesOf(t).map((v) => nameOf(t, v))).toEqual(['High', 'High', 'Low']);
  });

  it('keeps options inside the option family and puts them in To-do when becoming a status', () => {
    const t = withValues('select', [(o) => o.A, (o) => o.B], ['A', 'B']);
    t.dbs.changeType(t.id, t.pid, 'status');
    const p = t.dbs.prop(t.id, t.pid);
    expect(optionNames(t)).toEqual(['A', 'B']);
    expect(p.statusGroups!.map((g) => [g.id, g.optionIds])).toEqual([
      ['todo', [t.ids.A, t.ids.B]],
      ['in_progress', []],
      ['complete', []],
    ]);
    expect(valuesOf(t)).toEqual([t.ids.A, t.ids.B]);
    t.dbs.changeType(t.id, t.pid, 'multi_select');
    expect(valuesOf(t)).toEqual([[t.ids.A], [t.ids.B]]);
    expect(t.dbs.prop(t.id, t.pid).statusGroups).toBeUndefined();
    t.dbs.changeType(t.id, t.pid, 'select');
    expect(valuesOf(t)).toEqual([t.ids.A, t.ids.B]);
  });

  it('builds a status from text with every new option in To-do', () => {
    const t = withValues('text', [() => 'Open', () => 'Closed']);
    t.dbs.changeType(t.id, t.pid, 'status');
    const p = t.dbs.prop(t.id, t.pid);
    expect(optionNames(t)).toEqual(['Open', 'Closed']);
    expect(p.statusGroups!.find((g) => g.id === 'todo')!.optionIds).toEqual(p.options!.map((o) => o.id));
  });

  it('keeps id, name, order and description and drops the old settings', () => {
    const t = withValues('number', [() => 5]);
    t.dbs.updateProperty(t.id, t.pid, { description: 'How many', number: { format: 'euro', decimals: 2, showAs: 'bar', divideBy: 10 } });
    const before = t.dbs.prop(t.id, t.pid);
    t.dbs.changeType(t.id, t.pid, 'formula');
    const after = t.dbs.prop(t.id, t.pid);
    expect(after).toEqual({ id: before.id, name: 'P', type: 'formula', order: before.order, description: 'How many', formula: { expression: '' } });
  });

  it('numbers the rows when becoming a unique id, and ignores the title', () => {
    const t = withValues('text', [() => 'a', () => 'b']);
    t.dbs.changeType(t.id, t.pid, 'unique_id');
    expect(valuesOf(t)).toEqual([1, 2]);
    t.dbs.changeType(t.id, 'title', 'text');
    t.dbs.changeType(t.id, t.pid, 'title');
    expect(t.dbs.prop(t.id, 'title').type).toBe('title');
    expect(t.dbs.prop(t.id, t.pid).type).toBe('unique_id');
  });

  it('writes every row once in one update without touching them, and clears calculations and filter rules', () => {
    const t = withValues('text', [() => '1', () => '2', () => '3']);
    const view = t.dbs.views(t.id)[0];
    t.dbs.updateView(t.id, view.id, {
      calcs: { [t.pid]: 'count_values', title: 'count_all' },
      sorts: [{ propertyId: t.pid, direction: 'asc' }],
      filter: {
        kind: 'group',
        id: 'root',
        op: 'and',
        items: [
          { kind: 'rule', id: 'a', propertyId: t.pid, operator: 'contains', value: '1' },
          { kind: 'group', id: 'g', op: 'or', items: [{ kind: 'rule', id: 'b', propertyId: t.pid, operator: 'is_empty' }] },
        ],
      },
    });
    const stamps = t.rows.map((r) => t.dbs.row(r)!.updatedAt);
    t.clock.t += 10_000;
    t.resetUpdates();
    t.dbs.changeType(t.id, t.pid, 'number');
    expect(t.updates()).toBe(1);
    expect(valuesOf(t)).toEqual([1, 2, 3]);
    expect(t.rows.map((r) => t.dbs.row(r)!.updatedAt)).toEqual(stamps);
    const v = t.dbs.view(t.id, view.id)!;
    expect(v.calcs).toEqual({ [t.pid]: 'none', title: 'count_all' });
    expect(v.filter!.items).toEqual([{ kind: 'group', id: 'g', op: 'or', items: [] }]);
    expect(v.sorts).toEqual([{ propertyId: t.pid, direction: 'asc' }]);
  });

  it('numbers the rows afresh from a number, writing each row once', () => {
    const t = withValues('number', [() => 50, () => null, () => 7]);
    const writes: string[] = [];
    const setProp = t.ws.setProp.bind(t.ws);
    t.ws.setProp = (id, pid, value, options) => {
      writes.push(id);
      setProp(id, pid, value, options);
    };
    const setPropOnPages = t.ws.setPropOnPages.bind(t.ws);
    t.ws.setPropOnPages = (pid, values) => {
      const list = [...values];
      writes.push(...list.map(([id]) => id));
      setPropOnPages(pid, list);
    };
    t.dbs.changeType(t.id, t.pid, 'unique_id');
    expect(valuesOf(t)).toEqual([1, 2, 3]);
    expect(writes.sort()).toEqual([...t.rows].sort());
    expect(t.dbs.row(t.dbs.addRow(t.id))!.values[t.pid]).toBe(4);
  });

  it('converts rows in Trash too, so a restored row reads in the new type', () => {
    const t = withValues('text', [() => '5', () => '6']);
    const undo = t.dbs.deleteRows([t.rows[1]]);
    t.dbs.changeType(t.id, t.pid, 'number');
    undo();
    expect(valuesOf(t)).toEqual([5, 6]);
  });

  it('converts template values too', () => {
    const t = withValues('text', [() => '42']);
    const template = t.dbs.createTemplate(t.id);
    t.dbs.setValue(template, t.pid, '7');
    t.dbs.changeType(t.id, t.pid, 'number');
    expect(t.dbs.row(template)!.values[t.pid]).toBe(7);
  });
});

describe('what subscribers see of a bulk change', () => {
  /** Subscribes a reader that, when told of a change, reads the rows and the computer as views do. */
  function reader(t: ReturnType<typeof withValues>) {
    const seen: { values: unknown[]; typed: unknown[] }[] = [];
    const stop = t.dbs.subscribe(() => {
      const property = t.dbs.prop(t.id, t.pid);
      const computer = t.dbs.computer();
      const rows = t.dbs.rows(t.id);
      seen.push({ values: rows.map((r) => r.values[t.pid]), typed: rows.map((r) => computer.value(r, property)) });
    });
    return { seen, stop };
  }

  it.each<[string, (t: ReturnType<typeof withValues>) => void, unknown[], unknown[]]>([
    ['a type change', (t) => t.dbs.changeType(t.id, t.pid, 'text'), ['A, B', 'B', undefined], ['A, B', 'B', null]],
    ['an option deleted', (t) => t.dbs.deleteOption(t.id, t.pid, t.ids.A), [['B'], ['B'], undefined], [['B'], ['B'], []]],
  ])('tells each subscriber once, after %s, with rows and computed values already new', (_label, change, values, typed) => {
    const t = withValues('multi_select', [(o) => [o.A, o.B], (o) => [o.B], () => null], ['A', 'B']);
    const untouched = t.dbs.rows(t.id)[2];
    const { seen, stop } = reader(t);
    change(t);
    stop();
    expect(seen).toHaveLength(1);
    const ids = (list: unknown[]) => list.map((v) => (Array.isArray(v) ? v.map((id) => nameOf(t, id) ?? id) : v));
    expect(ids(seen[0].values)).toEqual(values);
    expect(seen[0].typed).toEqual(typed);
    // A row whose value did not change keeps its object.
    expect(t.dbs.rows(t.id)[2]).toBe(untouched);
  });
});

describe('bulk conversions read the same values rows give', () => {
  /** Raw values stored as they come, unknown option ids included; `o` names the options made up front. */
  function stored(from: PropertyType, raws: ((o: Record<string, string>) => unknown)[], options: string[] = []) {
    const t = withValues(from, raws.map(() => () => null), options);
    t.ws.transact(() => t.rows.forEach((r, i) => t.ws.setProp(r, t.pid, raws[i](t.ids), { touch: false })));
    return t;
  }
  // Option ids shown by name, unknown ones as "?id"; other values as they are.
  const names = (t: ReturnType<typeof withValues>, to: PropertyType, v: unknown) => {
    if (!optionTypes.has(to) || v === undefined) return v;
    return Array.isArray(v) ? v.map((id) => nameOf(t, id) ?? `?${id}`) : (nameOf(t, v) ?? `?${v}`);
  };

  it.each<[string, PropertyType, ((o: Record<string, string>) => unknown)[], string[], PropertyType, unknown[], string[]]>([
    ['select → multi-select', 'select', [(o) => o.A, () => 'gone', () => null, () => ''], ['A'], 'multi_select', [['A'], ['?gone'], undefined, undefined], ['A']],
    ['multi-select → select', 'multi_select', [(o) => [o.B, o.A], () => ['gone', 'B?'], () => [], (o) => o.A, () => ['', 'x']], ['A', 'B'], 'select', ['B', '?gone', undefined, 'A', '?x'], ['A', 'B']],
    ['multi-select → text', 'multi_select', [(o) => [o.A, 'gone', o.B], () => ['gone'], () => [], () => null], ['A', 'B'], 'text', ['A, B', undefined, undefined, undefined], []],
    ['select → text', 'select', [(o) => o.A, () => 'gone', () => null], ['A'], 'text', ['A', undefined, undefined], []],
    ['status → multi-select', 'status', [(o) => o.A, () => 'gone'], ['A'], 'multi_select', [['A'], ['?gone']], ['Not started', 'In progress', 'Done', 'A']],
    ['multi-select → status', 'multi_select', [(o) => [o.A, o.B], () => ['gone'], (o) => ['', o.B]], ['A', 'B'], 'status', ['A', '?gone', 'B'], ['A', 'B']],
    ['text → multi-select', 'text', [() => 'new, Other', () => ' other ', () => '', () => 'Third'], [], 'multi_select', [['new', 'Other'], ['Other'], undefined, ['Third']], ['new', 'Other', 'Third']],
    ['number → select', 'number', [() => 3, () => 3.0, () => null], [], 'select', ['3', '3', undefined], ['3']],
    ['checkbox → multi-select', 'checkbox', [() => true, () => null], [], 'multi_select', [['true'], ['false']], ['true', 'false']],
    ['multi-select → checkbox', 'multi_select', [(o) => [o.A], () => ['gone'], () => null], ['A'], 'checkbox', [undefined, undefined, undefined], []],
  ])('%s keeps known ids, leaves the empty empty and makes only the names it needs', (_label, from, raws, options, to, expected, optionsAfter) => {
    const t = stored(from, raws, options);
    t.dbs.changeType(t.id, t.pid, to);
    expect(valuesOf(t).map((v) => names(t, to, v))).toEqual(expected);
    expect(optionNames(t)).toEqual(optionsAfter);
  });

  it.each<PropertyType>(['created_time', 'last_edited_time', 'created_by', 'last_edited_by', 'button'])(
    'converts %s off the page record into what the rows showed',
    (from) => {
      const t = withValues(from, [() => null, () => null]);
      t.clock.t += 90_000;
      t.ws.updatePage(t.rows[1], { title: 'later' });
      const property = t.dbs.prop(t.id, t.pid);
      const computer = t.dbs.computer();
      const shown = t.rows.map((r) => computer.value(t.dbs.row(r)!, property));
      t.dbs.changeType(t.id, t.pid, 'text');
      const texts = valuesOf(t);
      expect(texts).toEqual(shown.map((v) => (v === null ? undefined : valueText(v))));
      if (from !== 'button') expect(texts.every((x) => typeof x === 'string' && x !== '')).toBe(true);
    },
  );

  it('gives a person from the editor of a page', () => {
    const t = withValues('last_edited_by', [() => null]);
    t.dbs.changeType(t.id, t.pid, 'person');
    expect(valuesOf(t)).toEqual([['me']]);
  });
});

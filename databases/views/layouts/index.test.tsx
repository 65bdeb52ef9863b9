// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import { act } from 'react';
import { viewTypes } from '../../model/types';
import { byLabel, click, fixture, mount, unmount } from './testing';
import { LAYOUT_VIEWS } from './index';

afterEach(unmount);

describe('layout table', () => {
  it('draws every view type', () => {
    expect(viewTypes.filter((t) => !LAYOUT_VIEWS[t])).toEqual([]);
  });

  it.each(viewTypes)('a %s view draws without throwing over damaged records', (type) => {
    const f = fixture(type);
    const db = f.db();
    const notes = f.dbs.addProperty(db.id, { type: 'text', name: 'Notes' });
    f.dbs.addRow(db.id, { title: 'Odd', values: { [notes.id]: { not: 'text' } } });
    f.dbs.updateView(db.id, f.view().id, { visible: [notes.id, 'gone'], widths: { [notes.id]: -1 }, cardSize: 'huge' as never, timelineScale: 'eon' as never });
    const host = mount(f, LAYOUT_VIEWS[type]!);
    expect(host.textContent).not.toBe('');
  });

  it('starts afresh for another view of the same layout', () => {
    const f = fixture('list');
    const db = f.db();
    const stage = f.dbs.addProperty(db.id, { type: 'select', name: 'Stage' });
    const beta = f.dbs.addOption(db.id, stage.id, 'Beta');
    f.dbs.addRow(db.id, { title: 'One', values: { [stage.id]: beta.id } });
    f.dbs.updateView(db.id, f.view().id, { groupBy: { propertyId: stage.id, hidden: [], order: [] } });
    const second = f.dbs.duplicateView(db.id, f.view().id)!;
    mount(f, LAYOUT_VIEWS.list!);
    click(byLabel('Collapse Beta'));
    expect(byLabel('Expand Beta')).not.toBeNull();
    act(() => {
      f.showView(second.id);
      f.dbs.updateView(db.id, second.id, { name: 'Second' });
    });
    expect(byLabel('Collapse Beta')).not.toBeNull();
  });
});

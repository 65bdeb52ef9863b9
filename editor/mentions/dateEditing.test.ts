import { describe, expect, it } from 'vitest';
import { NodeSelection, TextSelection } from 'prosemirror-state';
import { schema } from '../schema/schema';
import { doc, p, stateOf } from '../testing/builders';
import { dateEditingPlugin, dateEditingPos, editDateAt, rewriteDateAt } from './dateEditing';

const date = (id = '2026-05-13') => schema.nodes.mention.create({ kind: 'date', id, mentionId: 'abcdefghij' });
const person = () => schema.nodes.mention.create({ kind: 'person', id: 'u1', label: 'Ada' });

// "ab" then a date mention at position 3, then "cd".
const opened = () => {
  const state = stateOf(doc(p('ab', date(), 'cd')), [dateEditingPlugin()]);
  return state.apply(editDateAt(state.tr, 3));
};

describe('the open date editor', () => {
  it('opens only on a date mention', () => {
    expect(dateEditingPos(opened())).toBe(3);
    const state = stateOf(doc(p('ab', person())), [dateEditingPlugin()]);
    expect(dateEditingPos(state.apply(editDateAt(state.tr, 3)))).toBeNull();
    expect(dateEditingPos(state.apply(editDateAt(state.tr, 1)))).toBeNull();
  });

  it('stays on its mention through attribute edits and text typed before it', () => {
    let state = opened();
    state = state.apply(state.tr.setNodeAttribute(3, 'reminderAt', 5).setNodeAttribute(3, 'label', 'Remind: x'));
    expect(dateEditingPos(state)).toBe(3);
    state = state.apply(state.tr.insertText('xyz', 1));
    expect(dateEditingPos(state)).toBe(6);
    state = state.apply(state.tr.setSelection(NodeSelection.create(state.doc, 6)));
    expect(dateEditingPos(state)).toBe(6);
    expect(state.doc.nodeAt(6)?.attrs.reminderAt).toBe(5);
  });

  it.each([
    ['the cursor moves away', (s: ReturnType<typeof opened>) => s.tr.setSelection(TextSelection.create(s.doc, 1))],
    ['the mention is deleted', (s: ReturnType<typeof opened>) => s.tr.delete(3, 4)],
    ['it is closed', (s: ReturnType<typeof opened>) => editDateAt(s.tr, null)],
  ])('closes when %s', (_name, step) => {
    const state = opened();
    expect(dateEditingPos(state.apply(step(state)))).toBeNull();
  });
});

describe('a change in the date editor', () => {
  const NOW = new Date(2026, 4, 12, 14, 30).getTime();
  const nine = (d: number) => new Date(2026, 4, d, 9).getTime();
  const reminded = () => {
    const m = schema.nodes.mention.create({ kind: 'date', id: '2026-05-20', label: 'Remind: May 20', mentionId: 'abcdefghij', reminderAt: nine(20) });
    return stateOf(doc(p('ab', m)), [dateEditingPlugin()]);
  };

  it('"1 week before" moves the reminder and keeps the mention id and the open editor', () => {
    let state = reminded();
    state = state.apply(editDateAt(state.tr, 3));
    state = state.apply(rewriteDateAt(state, 3, { remind: '1week' }, NOW)!);
    expect(state.doc.nodeAt(3)!.attrs).toMatchObject({ id: '2026-05-20', reminderAt: nine(13), label: 'Remind: May 20', mentionId: 'abcdefghij' });
    expect(dateEditingPos(state)).toBe(3);
  });

  it('a new date carries the remind option over to it', () => {
    const state = reminded();
    const next = state.apply(rewriteDateAt(state, 3, { date: '2026-05-13' }, NOW)!);
    expect(next.doc.nodeAt(3)!.attrs).toMatchObject({ id: '2026-05-13', reminderAt: nine(13), label: 'Remind: Tomorrow' });
  });

  it.each([
    ['the same option again', 3, { remind: '9am' as const }],
    ['an empty date', 3, { date: '' }],
    ['a position without a date mention', 1, { remind: 'none' as const }],
  ])('makes no step for %s', (_name, pos, change) => {
    expect(rewriteDateAt(reminded(), pos, change, NOW)).toBeNull();
  });
});

import { describe, expect, it } from 'vitest';
import { NodeSelection, TextSelection } from 'prosemirror-state';
import { schema } from '../schema/schema';
import { doc, p, stateOf } from '../testing/builders';
import { dateEditingPlugin, dateEditingPos, editDateAt } from './dateEditing';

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

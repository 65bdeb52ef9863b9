import { describe, expect, it } from 'vitest';
import { NodeSelection, TextSelection, type EditorState } from 'prosemirror-state';
import type { EditorContext } from '../context';
import { code, doc, p, stateOf } from '../testing/builders';
import { mentionPlugin, mentionState } from './trigger';

const noCtx = () => ({ menuKeys: null }) as unknown as EditorContext;

/** Types character by character, as the keyboard does. */
function type(state: EditorState, text: string): EditorState {
  for (const ch of text) state = state.apply(state.tr.insertText(ch));
  return state;
}

const start = (d = doc(p('|'))) => stateOf(d, [mentionPlugin(noCtx)]);

describe('the mention triggers', () => {
  it.each([
    ['"@" at the start of a block', '@', 'all', ''],
    ['"@" after a space', 'call @tom', 'all', 'tom'],
    ['a query with spaces', '@remind me friday', 'all', 'remind me friday'],
    ['"[[" at the start', '[[', 'pages', ''],
    ['"[[" after a space', 'see [[Plan B', 'pages', 'Plan B'],
    ['a space and "@" again ends the query', '@a @', 'all', ''],
    ['a space and "[[" again ends the query', '[[a [[', 'pages', ''],
  ] as const)('%s', (_name, text, mode, query) => {
    const s = mentionState(type(start(), text));
    expect(s).toMatchObject({ active: true, mode, query });
  });

  it.each([
    ['an e-mail address', 'ann@example.com'],
    ['"[[" inside a word', 'a[[b'],
    ['a single "["', '[x'],
  ])('%s opens nothing', (_name, text) => {
    expect(mentionState(type(start(), text)).active).toBe(false);
  });

  it('"@" typed in one piece with its query opens with that query ("Date or reminder")', () => {
    const state = start();
    expect(mentionState(state.apply(state.tr.insertText('@today')))).toMatchObject({ active: true, query: 'today' });
  });

  it('does not open inside a code block', () => {
    expect(mentionState(type(start(doc(code('x |'))), '@')).active).toBe(false);
  });

  it('closes while the block is selected and opens again when the cursor returns into the query', () => {
    let state = type(start(), 'x @ab');
    state = state.apply(state.tr.setSelection(NodeSelection.create(state.doc, 0)));
    expect(mentionState(state).active).toBe(false);
    state = state.apply(state.tr.setSelection(TextSelection.create(state.doc, 5)));
    expect(mentionState(state)).toMatchObject({ active: true, query: 'a' });
  });

  it('closes for good when the cursor leaves the query or a range is selected', () => {
    const typed = type(start(), 'x @ab');
    const left = typed.apply(typed.tr.setSelection(TextSelection.create(typed.doc, 1)));
    expect(mentionState(left).active).toBe(false);
    const back = left.apply(left.tr.setSelection(TextSelection.create(left.doc, 6)));
    expect(mentionState(back).active).toBe(false);
    const range = typed.apply(typed.tr.setSelection(TextSelection.create(typed.doc, 4, 6)));
    expect(mentionState(range).active).toBe(false);
  });

  it('closes when the trigger itself is deleted', () => {
    let state = type(start(), 'x @ab');
    state = state.apply(state.tr.delete(3, 4));
    expect(mentionState(state).active).toBe(false);
  });
});

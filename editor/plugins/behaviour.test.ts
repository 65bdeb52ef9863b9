// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { EditorState, TextSelection } from 'prosemirror-state';
import { EditorView } from 'prosemirror-view';
import type { Node as PmNode } from 'prosemirror-model';
import { schema } from '../schema';
import { behaviourPlugin } from './behaviour';

// The editor's paste of plain text that reads as Markdown, as a clipboard event would bring it.
class PasteEvent extends Event {
  readonly clipboardData = null;
}
(globalThis as { ClipboardEvent?: unknown }).ClipboardEvent ??= PasteEvent;

const shape = (n: PmNode): string => (n.isText ? JSON.stringify(n.text) : `${n.type.name}(${n.children.map(shape).join(' ')})`);

function pasteInto(before: string, markdown: string): string {
  const doc = schema.node('doc', null, [schema.node('paragraph', null, before ? [schema.text(before)] : [])]);
  const state = EditorState.create({ schema, doc, plugins: [behaviourPlugin()] });
  const view = new EditorView(document.createElement('div'), { state: state.apply(state.tr.setSelection(TextSelection.atEnd(doc))) });
  const clipboard = { getData: (type: string) => (type === 'text/plain' ? markdown : '') };
  view.pasteText(markdown, Object.assign(new PasteEvent('paste'), { clipboardData: clipboard }) as unknown as ClipboardEvent);
  const out = shape(view.state.doc);
  view.destroy();
  return out;
}

describe('pasting Markdown text', () => {
  it.each([
    ['a quote round a list, on an empty line, stays a quote', '', '> - foo\n- bar', 'doc(blockquote(bulletList(listItem(paragraph("foo")))) bulletList(listItem(paragraph("bar"))))'],
    ['an empty code block, on an empty line, is kept', '', '```\n```\n\nand text', 'doc(codeBlock() paragraph("and text"))'],
    ['a heading and a list, on an empty line', '', '# Plan\n- a', 'doc(heading("Plan") bulletList(listItem(paragraph("a"))))'],
    ['after text on the line, the first paragraph joins it', 'Say: ', '**hi** there\n- a', 'doc(paragraph("Say: " "hi" " there") bulletList(listItem(paragraph("a"))))'],
  ])('%s', (_name, before, markdown, expected) => {
    expect(pasteInto(before, markdown)).toBe(expected);
  });
});

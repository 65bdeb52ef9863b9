import { Selection, TextSelection, type Command, type EditorState } from 'prosemirror-state';

// Keys inside code blocks.

const INDENT = '    ';

function inCode(state: EditorState): boolean {
  return state.selection.$from.parent.type.name === 'codeBlock';
}

/** Leaves the code block: a new paragraph after it holds the cursor. */
export const exitCode: Command = (state, dispatch) => {
  const { $head } = state.selection;
  if ($head.parent.type.name !== 'codeBlock') return false;
  if (!dispatch) return true;
  const after = $head.after();
  const tr = state.tr.insert(after, state.schema.nodes.paragraph.create());
  tr.setSelection(TextSelection.create(tr.doc, after + 1));
  dispatch(tr.scrollIntoView());
  return true;
};

/** Enter on an empty last line after two line breaks leaves the block, dropping those breaks. */
export const codeEnter: Command = (state, dispatch) => {
  const { $from, empty } = state.selection;
  if (!empty || !inCode(state)) return false;
  const text = $from.parent.textContent;
  const atEnd = $from.parentOffset === $from.parent.content.size;
  if (!atEnd || !text.endsWith('\n\n')) return false;
  if (!dispatch) return true;
  const end = $from.pos;
  const after = $from.after();
  const tr = state.tr.delete(end - 2, end);
  const mappedAfter = tr.mapping.map(after);
  tr.insert(mappedAfter, state.schema.nodes.paragraph.create());
  tr.setSelection(TextSelection.create(tr.doc, mappedAfter + 1));
  dispatch(tr.scrollIntoView());
  return true;
};

/** ArrowDown at the end of a code block moves past it, making a paragraph when nothing follows. */
export const codeArrowDown: Command = (state, dispatch) => {
  const { $from, empty } = state.selection;
  if (!empty || !inCode(state) || $from.parentOffset !== $from.parent.content.size) return false;
  const after = $from.after();
  if (after < state.doc.content.size) {
    const next = Selection.findFrom(state.doc.resolve(after), 1);
    if (!next) return false;
    dispatch?.(state.tr.setSelection(next).scrollIntoView());
    return true;
  }
  return exitCode(state, dispatch);
};

/** ArrowUp at the very start of a document that begins with a code block puts a paragraph above it. */
export const codeArrowUp: Command = (state, dispatch) => {
  const { $from, empty } = state.selection;
  if (!empty || !inCode(state) || $from.pos !== 1 || $from.depth !== 1) return false;
  if (!dispatch) return true;
  const tr = state.tr.insert(0, state.schema.nodes.paragraph.create());
  tr.setSelection(TextSelection.create(tr.doc, 1));
  dispatch(tr.scrollIntoView());
  return true;
};

/** Backspace in an empty code block, or at the document's start, turns it into a paragraph. */
export const codeBackspace: Command = (state, dispatch) => {
  const { $from, empty } = state.selection;
  if (!empty || !inCode(state) || $from.parentOffset !== 0) return false;
  const atDocStart = $from.pos === 1;
  if ($from.parent.content.size > 0 && !atDocStart) return false;
  if (!dispatch) return true;
  dispatch(state.tr.setBlockType($from.before(), $from.after(), state.schema.nodes.paragraph).scrollIntoView());
  return true;
};

/** Tab and Shift-Tab in a code block indent or outdent the selected lines by four spaces. */
export function indentCode(direction: 1 | -1): Command {
  return (state, dispatch) => {
    if (!inCode(state)) return false;
    const { $from, $to } = state.selection;
    if (!$from.sameParent($to)) return true;
    const start = $from.start();
    const text = $from.parent.textContent;
    const fromOff = $from.parentOffset;
    const toOff = $to.parentOffset;
    // Line starts touched by the selection.
    const lineStarts: number[] = [];
    let lineStart = text.lastIndexOf('\n', fromOff - 1) + 1;
    for (;;) {
      lineStarts.push(lineStart);
      const next = text.indexOf('\n', lineStart);
      if (next < 0 || next >= toOff) break;
      lineStart = next + 1;
    }
    const tr = state.tr;
    for (const off of lineStarts.reverse()) {
      if (direction > 0) tr.insertText(INDENT, start + off);
      else {
        let n = 0;
        while (n < 4 && text[off + n] === ' ') n++;
        if (n > 0) tr.delete(start + off, start + off + n);
      }
    }
    if (tr.docChanged) dispatch?.(tr);
    return true;
  };
}

import { Plugin, TextSelection, type EditorState, type Transaction } from 'prosemirror-state';
import type { EditorView } from 'prosemirror-view';

/**
 * The transaction that gives the document an empty last line and puts the cursor on it:
 * the empty paragraph already there, or a new one after a last block that takes no
 * text (an equation, an image, a divider).
 */
export function endLineTransaction(state: EditorState): Transaction {
  const { doc, schema } = state;
  const last = doc.lastChild;
  const tr = state.tr;
  if (!(last && last.type === schema.nodes.paragraph && last.content.size === 0)) tr.insert(doc.content.size, schema.nodes.paragraph.create());
  return tr.setSelection(TextSelection.create(tr.doc, tr.doc.content.size - 1)).scrollIntoView();
}

/** Puts the cursor on the empty last line, making it when needed, and focuses. */
export function focusEndLine(view: EditorView): void {
  if (!view.editable) return;
  view.dispatch(endLineTransaction(view.state));
  view.focus();
}

/**
 * A press in the editor's own empty space below its last block goes to an empty last line;
 * without it the press would select the nearest block (a trailing equation) or nothing.
 */
export function clickBelowPlugin(): Plugin {
  return new Plugin({
    props: {
      handleDOMEvents: {
        mousedown(view, event) {
          if (event.button !== 0 || event.shiftKey || !view.editable || event.target !== view.dom) return false;
          const last = view.dom.lastElementChild;
          if (!last || event.clientY <= last.getBoundingClientRect().bottom) return false;
          event.preventDefault();
          focusEndLine(view);
          return true;
        },
      },
    },
  });
}

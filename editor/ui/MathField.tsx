import { useEffect, useState, type RefObject } from 'react';
import { NodeSelection, TextSelection } from 'prosemirror-state';
import type { BlockEditor } from '../editor';
import { below } from './geometry';

interface Props {
  editor: BlockEditor;
  container: RefObject<HTMLElement | null>;
}

interface Editing {
  pos: number;
  inline: boolean;
  latex: string;
}

/** A small field for an equation's LaTeX, opened by the editor's "editMath" event. */
export function MathField({ editor, container }: Props) {
  const [editing, setEditing] = useState<Editing | null>(null);

  useEffect(
    () =>
      editor.events.subscribe((event) => {
        if (event.type !== 'editMath' || !editor.editable) return;
        const node = editor.view.state.doc.nodeAt(event.pos);
        if (!node || (node.type.name !== 'blockMath' && node.type.name !== 'inlineMath')) return;
        setEditing({ pos: event.pos, inline: event.inline, latex: String(node.attrs.latex ?? '') });
      }),
    [editor],
  );

  if (!editing) return null;
  const { view } = editor;
  const at = below(view, editing.pos, container.current);
  const close = (apply: boolean) => {
    const node = view.state.doc.nodeAt(editing.pos);
    if (apply && node && (node.type.name === 'blockMath' || node.type.name === 'inlineMath')) {
      const tr = view.state.tr.setNodeAttribute(editing.pos, 'latex', editing.latex);
      // Leave the caret just after the equation so typing goes on.
      const after = editing.pos + node.nodeSize;
      tr.setSelection(editing.inline ? TextSelection.create(tr.doc, after) : NodeSelection.create(tr.doc, editing.pos));
      view.dispatch(tr);
    }
    setEditing(null);
    view.focus();
  };

  return (
    <div className="editor-popup math-field" style={{ left: at?.left ?? 0, top: at?.top ?? 0 }}>
      <textarea
        autoFocus
        aria-label="Equation"
        placeholder="E = mc^2"
        value={editing.latex}
        rows={editing.inline ? 1 : 3}
        onChange={(e) => setEditing({ ...editing, latex: e.target.value })}
        onKeyDown={(e) => {
          if (e.key === 'Enter' && !e.shiftKey) {
            e.preventDefault();
            close(true);
          } else if (e.key === 'Escape') {
            e.preventDefault();
            e.stopPropagation();
            close(false);
          }
        }}
        onBlur={() => close(true)}
      />
      <button type="button" className="tb-text-button" onMouseDown={(e) => e.preventDefault()} onClick={() => close(true)}>
        Done
      </button>
    </div>
  );
}

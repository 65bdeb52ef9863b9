import { useEffect, useMemo, useRef, useState, type RefObject } from 'react';
import { Selection, TextSelection } from 'prosemirror-state';
import type { BlockEditor } from '../editor';
import { katexNow, loadKatex } from '../views/katexLoader';
import { mathPreview } from '../views/mathPreview';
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

const isMath = (name: string | undefined) => name === 'blockMath' || name === 'inlineMath';

/**
 * Writes the typed text to the equation at `pos`: a blank text deletes the
 * equation. Nothing happens when the node there is no longer an equation.
 */
export function commitEquation(editor: BlockEditor, editing: Editing): void {
  const { view } = editor;
  if (view.isDestroyed) return;
  const node = view.state.doc.nodeAt(editing.pos);
  if (node && isMath(node.type.name)) {
    const tr = view.state.tr;
    if (editing.latex.trim() === '') {
      tr.delete(editing.pos, editing.pos + node.nodeSize);
    } else {
      if (editing.latex !== node.attrs.latex) tr.setNodeAttribute(editing.pos, 'latex', editing.latex);
      // The caret goes just after the equation (below a block one) so typing goes on.
      const after = editing.pos + node.nodeSize;
      tr.setSelection(editing.inline ? TextSelection.create(tr.doc, after) : Selection.near(tr.doc.resolve(after), 1));
    }
    view.dispatch(tr);
  }
  view.focus();
}

/** The equation editor, opened by the editor's "editMath" event; however it closes, the text is kept. */
export function MathField({ editor, container }: Props) {
  const [editing, setEditing] = useState<Editing | null>(null);
  const current = useRef<Editing | null>(null);
  current.current = editing;

  const close = () => {
    const open = current.current;
    if (!open) return;
    current.current = null;
    setEditing(null);
    commitEquation(editor, open);
  };
  const closeRef = useRef(close);
  closeRef.current = close;

  useEffect(
    () =>
      editor.events.subscribe((event) => {
        if (event.type !== 'editMath' || !editor.editable) return;
        const node = editor.view.state.doc.nodeAt(event.pos);
        if (!node || !isMath(node.type.name)) return;
        // Another equation while one is open: the open one is kept first.
        if (current.current && current.current.pos !== event.pos) closeRef.current();
        const next = { pos: event.pos, inline: event.inline, latex: String(node.attrs.latex ?? '') };
        current.current = next;
        setEditing(next);
      }),
    [editor],
  );

  // The editor going away while the field is open still keeps what was typed.
  useEffect(() => () => closeRef.current(), []);

  const latex = editing?.latex ?? '';
  const inline = editing?.inline ?? false;
  // The renderer is normally here already (the equation's own view asked for it).
  const [katex, setKatex] = useState(katexNow);
  useEffect(() => {
    if (!editing || katex) return;
    let live = true;
    void loadKatex().then((k) => live && setKatex(() => k));
    return () => {
      live = false;
    };
  }, [editing, katex]);
  const preview = useMemo(() => (katex ? mathPreview(katex, latex, !inline) : null), [katex, latex, inline]);
  const boxRef = useRef<HTMLDivElement>(null);

  // A press anywhere outside the pop-over closes it (and so commits).
  useEffect(() => {
    if (!editing) return;
    const onDown = (e: MouseEvent) => {
      if (boxRef.current && !boxRef.current.contains(e.target as Node)) closeRef.current();
    };
    document.addEventListener('mousedown', onDown, true);
    return () => document.removeEventListener('mousedown', onDown, true);
  }, [editing]);

  if (!editing) return null;
  const at = below(editor.view, editing.pos, container.current);

  return (
    <div
      ref={boxRef}
      role="dialog"
      aria-label="Edit equation"
      className="editor-popup math-field"
      style={{ left: at?.left ?? 0, top: at?.top ?? 0 }}
    >
      <textarea
        autoFocus
        aria-label="LaTeX"
        placeholder="E = mc^2"
        spellCheck={false}
        value={editing.latex}
        rows={editing.inline ? 2 : 4}
        onChange={(e) => {
          const next = { ...editing, latex: e.target.value };
          current.current = next;
          setEditing(next);
        }}
        onKeyDown={(e) => {
          if ((e.key === 'Enter' && !e.shiftKey) || e.key === 'Escape') {
            e.preventDefault();
            e.stopPropagation();
            close();
          }
        }}
        onBlur={(e) => {
          if (!boxRef.current?.contains(e.relatedTarget as Node | null)) close();
        }}
      />
      {preview === null ? (
        <div className="math-preview" aria-label="Preview" />
      ) : preview.error !== null ? (
        <div className="math-preview math-preview-error" role="alert">
          {preview.error}
        </div>
      ) : (
        <div className="math-preview" aria-label="Preview" dangerouslySetInnerHTML={{ __html: preview.html }} />
      )}
      <div className="math-footer">
        <span className="math-hint">Shift+Enter for a new line</span>
        <button type="button" className="tb-text-button" onMouseDown={(e) => e.preventDefault()} onClick={close}>
          Done
        </button>
      </div>
    </div>
  );
}

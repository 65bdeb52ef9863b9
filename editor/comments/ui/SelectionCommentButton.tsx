import { useEffect, useState } from 'react';
import { MessageSquare } from 'lucide-react';
import { useStore } from '../../../core/react/useStore';
import type { BlockEditor } from '../../editor';
import './comments.css';

const LIFT_PX = 40;
const TOP_MARGIN_PX = 8;
const HIDE_AFTER_BLUR_MS = 150;

/** Whether the window's selection lies in the editor (a read-only editor never holds focus itself). */
function selectionInEditor(editor: BlockEditor): boolean {
  const selection = document.getSelection();
  const dom = editor.view.dom;
  return !!selection && selection.rangeCount > 0 && !selection.isCollapsed && dom.contains(selection.anchorNode) && dom.contains(selection.focusNode);
}

/**
 * The floating "Comment" over a selection on a page the user may comment on
 * but not edit: the format toolbar is not there to offer it.
 */
export function SelectionCommentButton({ editor, onComment }: { editor: BlockEditor; onComment(from: number, to: number, quote: string): void }) {
  useStore(editor, (e) => e.getVersion());
  const [inside, setInside] = useState(false);

  // Follows the window's selection: it moves in a read-only editor without any focus change.
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | null = null;
    const onChange = () => {
      if (timer) clearTimeout(timer);
      timer = null;
      if (selectionInEditor(editor)) setInside(true);
      else timer = setTimeout(() => setInside(false), HIDE_AFTER_BLUR_MS);
    };
    document.addEventListener('selectionchange', onChange);
    return () => {
      document.removeEventListener('selectionchange', onChange);
      if (timer) clearTimeout(timer);
    };
  }, [editor]);

  const { state } = editor.view;
  const { from, to, empty } = state.selection;
  if (!inside || empty) return null;
  let box: { left: number; top: number };
  try {
    box = editor.view.coordsAtPos(from);
  } catch {
    return null;
  }
  const top = Math.max(TOP_MARGIN_PX, box.top - LIFT_PX);
  return (
    <button
      type="button"
      className="comment-float"
      style={{ left: box.left, top }}
      // Keeps the selection it comments on.
      onMouseDown={(e) => e.preventDefault()}
      onClick={() => onComment(from, to, state.doc.textBetween(from, to, ' ', ' '))}
    >
      <MessageSquare size={14} aria-hidden="true" /> Comment
    </button>
  );
}

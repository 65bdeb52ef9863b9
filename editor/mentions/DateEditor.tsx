import { useEffect, useRef, type RefObject } from 'react';
import type { BlockEditor } from '../editor';
import { below } from '../ui/geometry';
import { useStore } from '../../core/react/useStore';
import { dateFields, remindChoices, type DateFields, type DateMentionAttrs, type RemindOption } from './dateMention';
import { dateEditingPos, editDateAt, rewriteDateAt } from './dateEditing';

interface Props {
  editor: BlockEditor;
  container: RefObject<HTMLElement | null>;
}

/** The "Edit date" pop-over of a date mention: date, time and reminder, each change written at once. */
export function DateEditor({ editor, container }: Props) {
  // Redraws on every change of the editor's state or focus.
  useStore(editor, (e) => e.getVersion());
  const { view } = editor;
  const pos = dateEditingPos(view.state);
  const node = pos === null ? null : view.state.doc.nodeAt(pos);
  const boxRef = useRef<HTMLDivElement>(null);
  const open = pos !== null && !!node && editor.editable;

  const close = (refocus: boolean) => {
    if (dateEditingPos(view.state) === null) return;
    view.dispatch(editDateAt(view.state.tr, null));
    if (refocus) view.focus();
  };

  // A press outside the pop-over closes it.
  useEffect(() => {
    if (!open) return;
    const onDown = (e: MouseEvent) => {
      if (boxRef.current && !boxRef.current.contains(e.target as Node)) close(false);
    };
    document.addEventListener('mousedown', onDown, true);
    return () => document.removeEventListener('mousedown', onDown, true);
  });

  if (!open || pos === null || !node) return null;
  const now = Date.now();
  const fields = dateFields(node.attrs as DateMentionAttrs, now);
  const offered = remindChoices(node.attrs.id, fields.remind);

  const change = (next: Partial<DateFields>) => {
    const tr = rewriteDateAt(view.state, pos, next, Date.now());
    if (tr) view.dispatch(tr);
  };

  const at = below(view, pos, container.current, 200);
  return (
    <div
      className="editor-popup date-editor"
      ref={boxRef}
      role="dialog"
      aria-label="Edit date"
      style={{ left: at?.left ?? 0, top: at?.top ?? 0, transform: at?.above ? 'translateY(-100%)' : undefined }}
      onKeyDown={(e) => {
        if (e.key === 'Escape') {
          e.preventDefault();
          e.stopPropagation();
          close(true);
        }
      }}
    >
      <label className="date-editor-field">
        <span>Date</span>
        <input
          type="date"
          aria-label="Date"
          value={fields.date}
          onChange={(e) => {
            if (e.target.value) change({ date: e.target.value });
          }}
        />
      </label>
      <label className="date-editor-field">
        <span>Time</span>
        <input type="time" aria-label="Time" value={fields.time} onChange={(e) => change({ time: e.target.value })} />
      </label>
      <label className="date-editor-field">
        <span>Remind</span>
        <select aria-label="Remind" value={fields.remind} onChange={(e) => change({ remind: e.target.value as RemindOption })}>
          {offered.map((o) => (
            <option key={o.value} value={o.value}>
              {o.label}
            </option>
          ))}
        </select>
      </label>
    </div>
  );
}

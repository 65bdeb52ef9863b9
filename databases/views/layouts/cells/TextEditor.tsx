import { useEffect, useRef, useState } from 'react';
import { changedOnClose } from '../../../values/cells';
import { textPlaceholder, textValueOnClose, textWarning, typedText, type TextLikeType } from '../../../values/textEditor';
import type { EditorProps } from './editorTypes';

const MAX_HEIGHT = 240;

/** Title, text, url, email and phone: a growing text box written on close. */
export function TextEditor({ store, property, row, close, onClosing }: EditorProps) {
  const type = property.type as TextLikeType;
  const before = type === 'title' ? row.title : typeof row.values[property.id] === 'string' ? (row.values[property.id] as string) : '';
  const [text, setText] = useState(before);
  const ref = useRef<HTMLTextAreaElement>(null);
  const latest = useRef(text);
  latest.current = text;

  useEffect(() => {
    onClosing(() => {
      const value = textValueOnClose(type, latest.current);
      const old = type === 'title' ? before : textValueOnClose(type, before);
      if (changedOnClose(old, value)) store.setValue(row.id, property.id, value);
    });
  }, [onClosing, store, row.id, property.id, type, before]);

  useEffect(() => {
    const el = ref.current;
    if (!el) return;
    el.focus();
    el.setSelectionRange(el.value.length, el.value.length);
  }, []);

  useEffect(() => {
    const el = ref.current;
    if (!el) return;
    el.style.height = 'auto';
    el.style.height = `${Math.min(MAX_HEIGHT, el.scrollHeight)}px`;
  }, [text]);

  const warning = textWarning(type, text);
  return (
    <div className="db-editor-text">
      <textarea
        ref={ref}
        rows={1}
        value={text}
        aria-label={property.name}
        placeholder={textPlaceholder(type)}
        onChange={(e) => setText(typedText(type, e.target.value))}
        onKeyDown={(e) => {
          if (e.key === 'Enter' && !e.shiftKey) {
            e.preventDefault();
            close();
          } else if (e.key === 'Enter' && type !== 'text') {
            e.preventDefault();
          }
        }}
      />
      {warning && <p className="db-editor-warning">{warning}</p>}
    </div>
  );
}

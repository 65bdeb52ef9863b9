import { useEffect, useRef, useState } from 'react';
import { numberFeedback, numberInputText, numberValueOnClose } from '../../../values/numberEditor';
import type { EditorProps } from './editorTypes';
import { useOpenFocus } from './useOpenFocus';

/** A number field read on close; unreadable text writes nothing. */
export function NumberEditor({ store, property, row, close, onClosing }: EditorProps) {
  const stored = row.values[property.id];
  const [text, setText] = useState(numberInputText(stored));
  const field = useOpenFocus<HTMLInputElement>();
  const latest = useRef(text);
  latest.current = text;

  useEffect(() => {
    onClosing(() => {
      const { write, value } = numberValueOnClose(latest.current, property.number);
      const old = typeof stored === 'number' && Number.isFinite(stored) ? stored : null;
      if (write && value !== old) store.setValue(row.id, property.id, value);
    });
  }, [onClosing, store, row.id, property.id, property.number, stored]);

  const { warning, hint } = numberFeedback(text, property.number);
  return (
    <div className="db-editor-number">
      <input
        ref={field}
        inputMode="decimal"
        value={text}
        aria-label={property.name}
        aria-invalid={warning !== null}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === 'Enter') {
            e.preventDefault();
            close();
          }
        }}
      />
      {warning && <p className="db-editor-warning">{warning}</p>}
      {hint && <p className="db-editor-hint">{hint}</p>}
    </div>
  );
}

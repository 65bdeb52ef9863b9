import { useEffect, useRef, useState } from 'react';

interface PanelTextProps {
  label: string;
  value: string;
  placeholder?: string;
  multiline?: boolean;
  readOnly?: boolean;
  /** Every change, at once; again on leaving the field if the text differs from the stored value. */
  onChange: (text: string) => void;
  onEnter?: () => void;
  list?: string;
  className?: string;
}

/**
 * A panel's text field: keeps its own text while focused, writes every change
 * at once, and takes outside changes only while it is not focused, so typing
 * is never overwritten and nothing typed waits for a blur to be saved.
 */
export function PanelText({ label, value, placeholder, multiline, readOnly, onChange, onEnter, list, className = 'map-panel-input' }: PanelTextProps) {
  const [text, setText] = useState(value);
  const focused = useRef(false);
  useEffect(() => {
    if (!focused.current) setText(value);
  }, [value]);
  const common = {
    'aria-label': label,
    className,
    value: text,
    placeholder,
    readOnly,
    onFocus: () => {
      focused.current = true;
    },
    onBlur: () => {
      focused.current = false;
      if (!readOnly && text !== value) onChange(text);
      setText(value);
    },
    onChange: (e: React.ChangeEvent<HTMLInputElement | HTMLTextAreaElement>) => {
      setText(e.currentTarget.value);
      if (!readOnly) onChange(e.currentTarget.value);
    },
  };
  return multiline ? (
    <textarea {...common} rows={3} />
  ) : (
    <input
      {...common}
      list={list}
      onKeyDown={(e) => {
        if (e.key === 'Enter' && onEnter) {
          e.preventDefault();
          onEnter();
        }
      }}
    />
  );
}

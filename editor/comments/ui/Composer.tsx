import { useEffect, useId, useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import { FileText } from 'lucide-react';
import { mentionQuery, mentionedIds, takeOffer, type MentionOffer } from '../mentionText';
import { Avatar } from './Avatar';

export interface ComposerProps {
  placeholder: string;
  /** What the mention list offers for the letters typed after "@". */
  offers(query: string): MentionOffer[];
  onSubmit(text: string, mentions: string[], pages: string[]): void;
  /** Without it the composer cannot be cancelled. */
  onCancel?(): void;
  submitLabel?: string;
  initialText?: string;
  autoFocus?: boolean;
  /** Hears every change of the text, so an unsent comment can outlive the panel. */
  onText?(text: string): void;
  /** More buttons beside the composer's own (a thread's "Resolve"). */
  extraActions?: ReactNode;
}

/** A two-line field for a comment: plain text, with "@" offering people and pages. */
export function Composer({ placeholder, offers, onSubmit, onCancel, submitLabel = 'Comment', initialText = '', autoFocus, onText, extraActions }: ComposerProps) {
  const [text, setText] = useState(initialText);
  const [caret, setCaret] = useState(initialText.length);
  const [highlight, setHighlight] = useState(0);
  const [dismissedAt, setDismissedAt] = useState<number | null>(null);
  const remembered = useRef<MentionOffer[]>([]);
  const field = useRef<HTMLTextAreaElement>(null);
  const listId = useId();

  useEffect(() => {
    if (autoFocus) field.current?.focus();
  }, [autoFocus]);

  const query = mentionQuery(text.slice(0, caret));
  const shown = query && dismissedAt !== query.start ? offers(query.query) : [];
  const current = shown.length > 0 ? Math.min(highlight, shown.length - 1) : -1;

  const change = (next: string, at: number) => {
    setText(next);
    setCaret(at);
    setHighlight(0);
    onText?.(next);
  };

  const take = (offer: MentionOffer) => {
    if (!query) return;
    const next = takeOffer(text, caret, query.start, offer.name);
    if (!remembered.current.some((r) => r.kind === offer.kind && r.id === offer.id)) remembered.current.push(offer);
    change(next.text, next.caret);
    requestAnimationFrame(() => {
      field.current?.focus();
      field.current?.setSelectionRange(next.caret, next.caret);
    });
  };

  const send = () => {
    const trimmed = text.trim();
    if (!trimmed) return;
    onSubmit(trimmed, mentionedIds(trimmed, remembered.current, 'person'), mentionedIds(trimmed, remembered.current, 'page'));
    remembered.current = [];
    change('', 0);
  };

  const onKeyDown = (e: KeyboardEvent<HTMLTextAreaElement>) => {
    if (shown.length > 0) {
      if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
        e.preventDefault();
        const step = e.key === 'ArrowDown' ? 1 : -1;
        setHighlight((current + step + shown.length) % shown.length);
        return;
      }
      if (e.key === 'Enter' || e.key === 'Tab') {
        e.preventDefault();
        take(shown[current]);
        return;
      }
      if (e.key === 'Escape') {
        e.preventDefault();
        e.stopPropagation();
        setDismissedAt(query?.start ?? null);
        return;
      }
    }
    if (e.key === 'Enter' && !e.shiftKey && !e.nativeEvent.isComposing) {
      e.preventDefault();
      send();
    } else if (e.key === 'Escape' && onCancel) {
      e.preventDefault();
      e.stopPropagation();
      onCancel();
    }
  };

  return (
    <div className="comment-composer">
      <textarea
        ref={field}
        rows={2}
        value={text}
        placeholder={placeholder}
        aria-label={placeholder}
        aria-autocomplete="list"
        aria-controls={shown.length > 0 ? listId : undefined}
        aria-activedescendant={current >= 0 ? `${listId}-${current}` : undefined}
        onChange={(e) => change(e.target.value, e.target.selectionStart)}
        onSelect={(e) => setCaret(e.currentTarget.selectionStart)}
        onKeyDown={onKeyDown}
      />
      {shown.length > 0 && (
        <ul className="comment-mentions" role="listbox" id={listId} aria-label="Mention someone">
          {shown.map((offer, i) => (
            <li
              key={`${offer.kind}:${offer.id}`}
              id={`${listId}-${i}`}
              role="option"
              aria-selected={i === current}
              className={i === current ? 'is-selected' : undefined}
              // Keeps the caret in the field.
              onMouseDown={(e) => e.preventDefault()}
              onClick={() => take(offer)}
            >
              {offer.kind === 'person' ? <Avatar id={offer.id} name={offer.name} size={18} /> : <FileText size={16} aria-hidden="true" />}
              <span>{offer.name}</span>
            </li>
          ))}
        </ul>
      )}
      <div className="comment-composer-actions">
        {extraActions}
        {onCancel && (
          <button type="button" className="comment-button" onClick={onCancel}>
            Cancel
          </button>
        )}
        <button type="button" className="comment-button is-primary" disabled={!text.trim()} onClick={send}>
          {submitLabel}
        </button>
      </div>
    </div>
  );
}

import { useMemo, type RefObject } from 'react';
import { AlarmClock, Calendar, Plus, User } from 'lucide-react';
import type { BlockEditor } from '../editor';
import { slashState } from '../slash/trigger';
import { below } from '../ui/geometry';
import { useStore } from '../../core/react/useStore';
import { useMenuHighlight } from '../ui/useMenuHighlight';
import { chooseSuggestion, mentionSuggestions, suggestionKey, suggestionSections, suggestionText, type Suggestion } from './suggestions';
import { mentionState } from './trigger';

// Matches the menu's max-height in the style sheet.
const MENU_HEIGHT = 360;

interface Props {
  editor: BlockEditor;
  container: RefObject<HTMLElement | null>;
}

function RowIcon({ item }: { item: Suggestion }) {
  switch (item.type) {
    case 'date':
      return item.choice.reminderAt !== null ? <AlarmClock size={16} strokeWidth={1.6} /> : <Calendar size={16} strokeWidth={1.6} />;
    case 'person':
      return <User size={16} strokeWidth={1.6} />;
    case 'page':
      return <>{item.page.icon || (item.page.isDatabase ? '▦' : '📄')}</>;
    case 'newPage':
      return <Plus size={16} strokeWidth={1.6} />;
  }
}

/** The "Mention" menu that follows a typed "@" or "[[". */
export function MentionMenu({ editor, container }: Props) {
  const s = useStore(editor, (e) => mentionState(e.view.state));
  const host = editor.host;
  const focused = editor.view.hasFocus();
  const open = s.active && editor.editable && !!host && !slashState(editor.view.state).active;
  // Dates are read against the moment the query was typed, so rows stay put while it is unchanged.
  const items = useMemo(() => (open && host ? mentionSuggestions(host, s.query, s.mode, Date.now()) : []), [open, host, s.query, s.mode]);
  const sections = useMemo(() => suggestionSections(items), [items]);

  const choose = (item: Suggestion | undefined) => {
    const st = mentionState(editor.view.state);
    if (!item || !host || !st.active) return;
    editor.view.dispatch(chooseSuggestion(editor.view.state, host, { from: st.from, to: st.to }, item));
    editor.view.focus();
  };

  const { index, listRef, hover } = useMenuHighlight(editor, open, s.query, items, choose);

  if (!open || !focused) return null;
  const at = below(editor.view, s.from, container.current, MENU_HEIGHT);
  if (!at) return null;
  let n = -1;
  return (
    <div
      className="editor-popup slash-menu mention-menu"
      style={{ left: at.left, top: at.top, transform: at.above ? 'translateY(-100%)' : undefined }}
      ref={listRef}
      role="listbox"
      aria-label="Mention"
      onMouseDown={(e) => e.preventDefault()}
    >
      {items.length === 0 && <div className="slash-empty">No results</div>}
      {sections.map((section) => (
        <div key={section.title} role="group" aria-label={section.title}>
          <div className="slash-heading">{section.title}</div>
          {section.items.map((item) => {
            n += 1;
            const i = n;
            return (
              <div
                key={suggestionKey(item)}
                role="option"
                aria-selected={i === index}
                className={i === index ? 'slash-item mention-item is-active' : 'slash-item mention-item'}
                onMouseEnter={() => hover(i)}
                onClick={() => choose(item)}
              >
                <span className="mention-item-icon" aria-hidden="true">
                  <RowIcon item={item} />
                </span>
                <span className="slash-label mention-item-text">{suggestionText(item)}</span>
              </div>
            );
          })}
        </div>
      ))}
    </div>
  );
}

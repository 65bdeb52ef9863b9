import { useMemo, type RefObject } from 'react';
import type { BlockEditor } from '../editor';
import { filterSlashItems, slashSections } from '../slash/filter';
import { slashState } from '../slash/trigger';
import type { SlashItem } from '../slash/catalogue';
import { below } from './geometry';
import { useStore } from '../../core/react/useStore';
import { useMenuHighlight } from './useMenuHighlight';
import { SlashIcon } from './icons';

// Matches the menu's max-height in the style sheet.
const MENU_HEIGHT = 360;

interface Props {
  editor: BlockEditor;
  container: RefObject<HTMLElement | null>;
}

/** The "Insert block" menu that follows a typed "/". */
export function SlashMenu({ editor, container }: Props) {
  const s = useStore(editor, (e) => slashState(e.view.state));
  const focused = editor.view.hasFocus();
  const open = s.active && editor.editable;
  const items = useMemo(() => (open ? filterSlashItems(s.query, editor.host) : []), [open, s.query, editor.host]);
  const sections = useMemo(() => slashSections(s.query, items), [s.query, items]);
  const flat = useMemo(() => sections.flatMap((sec) => sec.items), [sections]);

  const choose = (item: SlashItem | undefined) => {
    if (!item) return;
    const st = slashState(editor.view.state);
    item.run(editor, st.active ? { from: st.from, to: st.to } : null);
  };

  const { index, listRef, hover } = useMenuHighlight(editor, open, s.query, flat, choose);

  if (!open || !focused) return null;
  const at = below(editor.view, s.from, container.current, MENU_HEIGHT);
  if (!at) return null;
  let n = -1;
  return (
    <div
      className="editor-popup slash-menu"
      style={{ left: at.left, top: at.top, transform: at.above ? 'translateY(-100%)' : undefined }}
      ref={listRef}
      role="listbox"
      aria-label="Insert block"
      onMouseDown={(e) => e.preventDefault()}
    >
      {flat.length === 0 && <div className="slash-empty">No results</div>}
      {sections.map((section) => (
        <div key={section.heading ?? 'results'} role="group" aria-label={section.heading ?? 'Results'}>
          {section.heading && <div className="slash-heading">{section.heading}</div>}
          {section.items.map((item) => {
            n += 1;
            const i = n;
            return (
              <div
                key={item.id}
                role="option"
                aria-selected={i === index}
                className={i === index ? 'slash-item is-active' : 'slash-item'}
                onMouseEnter={() => hover(i)}
                onClick={() => choose(item)}
              >
                <span className="slash-icon" aria-hidden="true">
                  <SlashIcon name={item.icon} />
                </span>
                <span className="slash-text">
                  <span className="slash-label">{item.label}</span>
                  <span className="slash-description">{item.description}</span>
                </span>
                {item.hint && <kbd className="slash-hint">{item.hint}</kbd>}
              </div>
            );
          })}
        </div>
      ))}
    </div>
  );
}

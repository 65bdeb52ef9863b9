import { useEffect, useRef, useState, type RefObject } from 'react';
import { toggleMark } from 'prosemirror-commands';
import { AtSign, Bold, Code, Italic, Link, MessageSquare, Palette, Radical, Strikethrough, Underline } from 'lucide-react';
import type { BlockEditor } from '../editor';
import { applyLink, linkRange, markActive, setColour } from '../commands/marks';
import { currentKind, turnInto } from '../commands/turnInto';
import { kindLabel, TURN_INTO_ITEMS } from '../slash/catalogue';
import { formatToolbarApplies } from '../toolbar';
import { above } from './geometry';
import { MOD, tooltip } from '../platform';
import { useStore } from '../../core/react/useStore';
import { ColourGrid } from './ColourGrid';
import { SlashIcon } from './icons';

interface Props {
  editor: BlockEditor;
  container: RefObject<HTMLElement | null>;
}

type Panel = null | 'turnInto' | 'colour' | 'link';

/** The toolbar over a text selection: block kind, link, marks, equation, colour, mention and comment. */
export function FormatToolbar({ editor, container }: Props) {
  // Redraws on every change of the editor's state or focus.
  useStore(editor, (e) => e.getVersion());
  const [panel, setPanel] = useState<Panel>(null);
  const [hasFocus, setHasFocus] = useState(false);
  const [linkText, setLinkText] = useState('');
  const boxRef = useRef<HTMLDivElement>(null);
  const { view } = editor;
  const state = view.state;
  const applies = formatToolbarApplies(state, editor.editable);

  useEffect(
    () =>
      editor.events.subscribe((event) => {
        if (event.type !== 'link') return;
        const st = editor.view.state;
        setLinkText(linkRange(st, st.selection.from)?.href ?? '');
        setPanel('link');
      }),
    [editor],
  );

  // A new selection closes whatever panel was open.
  const selKey = `${state.selection.from}:${state.selection.to}`;
  const lastSel = useRef(selKey);
  useEffect(() => {
    if (lastSel.current !== selKey) {
      lastSel.current = selKey;
      if (panel !== 'link' || !hasFocus) setPanel(null);
    }
  }, [selKey, panel, hasFocus]);

  if (!applies || !(view.hasFocus() || hasFocus)) return null;
  const at = above(view, state.selection.from, container.current);
  if (!at) return null;
  const { marks } = state.schema;
  const kind = currentKind(state);

  const run = (command: Parameters<typeof view.dispatch>[0] | null) => {
    if (command) view.dispatch(command);
  };
  const markButton = (label: string, shortcut: string, type: keyof typeof marks, Icon: typeof Bold) => {
    const active = markActive(state, marks[type]);
    return (
      <button
        type="button"
        className={active ? 'tb-button is-active' : 'tb-button'}
        aria-pressed={active}
        aria-label={label}
        title={tooltip(label, shortcut)}
        onClick={() => toggleMark(marks[type])(view.state, view.dispatch)}
      >
        <Icon size={16} />
      </button>
    );
  };

  const applyLinkField = () => {
    const result = applyLink(view.state, linkText, view.dispatch);
    if (!result.ok) {
      editor.host?.notify(result.message);
      return;
    }
    setPanel(null);
    view.focus();
  };

  const inlineEquation = () => {
    const { from, to } = view.state.selection;
    const latex = view.state.doc.textBetween(from, to, ' ', ' ');
    const tr = view.state.tr.replaceWith(from, to, state.schema.nodes.inlineMath.create({ latex }));
    run(tr);
    editor.events.send({ type: 'editMath', pos: from, inline: true });
  };

  const mention = () => {
    const { from, to } = view.state.selection;
    const text = view.state.doc.textBetween(from, to, ' ', ' ');
    view.dispatch(view.state.tr.insertText(`@${text}`, from, to));
    view.focus();
  };

  const comment = () => {
    const { from, to } = view.state.selection;
    editor.host?.comments?.onSelection(from, to, view.state.doc.textBetween(from, to, ' ', ' '));
  };

  return (
    <div
      ref={boxRef}
      className="editor-popup format-toolbar"
      role="toolbar"
      aria-label="Format"
      style={{ left: at.left, top: at.top }}
      onMouseDown={(e) => {
        if (!(e.target instanceof HTMLInputElement)) e.preventDefault();
      }}
      onFocus={() => setHasFocus(true)}
      onBlur={(e) => {
        if (!boxRef.current?.contains(e.relatedTarget as Node | null)) setHasFocus(false);
      }}
    >
      {panel === 'link' ? (
        <form
          className="link-field"
          onSubmit={(e) => {
            e.preventDefault();
            applyLinkField();
          }}
        >
          <input
            autoFocus
            value={linkText}
            placeholder="Paste link…"
            aria-label="Link URL"
            onChange={(e) => setLinkText(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === 'Escape') {
                e.preventDefault();
                e.stopPropagation();
                setPanel(null);
                view.focus();
              }
            }}
          />
          <button type="submit" className="tb-text-button">
            {linkText.trim() ? 'Apply' : 'Remove'}
          </button>
        </form>
      ) : (
        <>
          <button
            type="button"
            className="tb-text-button"
            aria-haspopup="menu"
            aria-expanded={panel === 'turnInto'}
            title="Turn into"
            onClick={() => setPanel(panel === 'turnInto' ? null : 'turnInto')}
          >
            {kindLabel(kind)}
          </button>
          <button
            type="button"
            className="tb-button"
            aria-label="Link"
            title={tooltip('Link', `${MOD}K`)}
            onClick={() => {
              setLinkText(linkRange(view.state, view.state.selection.from)?.href ?? '');
              setPanel('link');
            }}
          >
            <Link size={16} />
          </button>
          {markButton('Bold', `${MOD}B`, 'bold', Bold)}
          {markButton('Italic', `${MOD}I`, 'italic', Italic)}
          {markButton('Underline', `${MOD}U`, 'underline', Underline)}
          {markButton('Strikethrough', `${MOD}Shift+S`, 'strike', Strikethrough)}
          {markButton('Inline code', `${MOD}E`, 'code', Code)}
          <button type="button" className="tb-button" aria-label="Inline equation" title="Inline equation" onClick={inlineEquation}>
            <Radical size={16} />
          </button>
          <button
            type="button"
            className="tb-button"
            aria-label="Color"
            aria-expanded={panel === 'colour'}
            title={`Color (last used: ${MOD}Shift+H)`}
            onClick={() => setPanel(panel === 'colour' ? null : 'colour')}
          >
            <Palette size={16} />
          </button>
          <button type="button" className="tb-button" aria-label="Mention" title="Mention" onClick={mention}>
            <AtSign size={16} />
          </button>
          {editor.host?.comments && (
            <button type="button" className="tb-button" aria-label="Comment" title="Comment" onClick={comment}>
              <MessageSquare size={16} />
            </button>
          )}
        </>
      )}
      {panel === 'turnInto' && (
        <div className="editor-popup tb-panel" role="menu" aria-label="Turn into">
          {TURN_INTO_ITEMS.map((item) => (
            <button
              type="button"
              role="menuitem"
              key={item.id}
              className={item.turnInto === kind ? 'menu-row is-current' : 'menu-row'}
              onClick={() => {
                turnInto(item.turnInto!)(view.state, view.dispatch);
                setPanel(null);
              }}
            >
              <SlashIcon name={item.icon} size={16} />
              <span>{item.label}</span>
            </button>
          ))}
        </div>
      )}
      {panel === 'colour' && (
        <div className="editor-popup tb-panel">
          <ColourGrid
            onPick={(kindOfColour, colour) => {
              setColour(kindOfColour, colour)(view.state, view.dispatch);
              editor.lastColour = { kind: kindOfColour, colour };
              setPanel(null);
            }}
          />
        </div>
      )}
    </div>
  );
}

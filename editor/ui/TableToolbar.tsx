import type { RefObject } from 'react';
import type { Command } from 'prosemirror-state';
import { addColumnAfter, addRowAfter, deleteColumn, deleteRow, deleteTable, toggleHeaderRow } from 'prosemirror-tables';
import type { BlockEditor } from '../editor';
import { tableAround, tableToolbarApplies } from '../toolbar';
import { above } from './geometry';
import { useStore } from '../../core/react/useStore';

interface Props {
  editor: BlockEditor;
  container: RefObject<HTMLElement | null>;
}

const ACTIONS: { label: string; command: Command; danger?: boolean }[] = [
  { label: 'Add row below', command: addRowAfter },
  { label: 'Add column right', command: addColumnAfter },
  { label: 'Delete row', command: deleteRow },
  { label: 'Delete column', command: deleteColumn },
  { label: 'Toggle header row', command: toggleHeaderRow },
  { label: 'Delete table', command: deleteTable, danger: true },
];

/** Row and column actions above the table holding the cursor. */
export function TableToolbar({ editor, container }: Props) {
  const state = useStore(editor, (e) => e.view.state);
  const { view } = editor;
  if (!tableToolbarApplies(state, editor.editable) || !view.hasFocus()) return null;
  const pos = tableAround(state);
  if (pos === null) return null;
  const at = above(view, pos + 1, container.current);
  if (!at) return null;
  return (
    <div className="editor-popup table-toolbar" role="toolbar" aria-label="Table" style={{ left: at.left, top: at.top - 28 }} onMouseDown={(e) => e.preventDefault()}>
      {ACTIONS.map((a, i) => (
        <button
          key={a.label}
          type="button"
          className={a.danger ? 'tb-text-button is-danger' : 'tb-text-button'}
          data-gap={i === 2 || i === 5 ? 'true' : undefined}
          onClick={() => {
            a.command(view.state, view.dispatch);
            view.focus();
          }}
        >
          {a.label}
        </button>
      ))}
    </div>
  );
}

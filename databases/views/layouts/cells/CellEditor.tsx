import { useCallback, useRef, type ComponentType } from 'react';
import type { DatabaseStore } from '../../../model/store';
import { typeFacts, type CellEditorKind, type Database } from '../../../model/types';
import { editorLabel, editorWidth } from '../../../values/cells';
import { DateEditor } from './DateEditor';
import type { EditorProps } from './editorTypes';
import { NumberEditor } from './NumberEditor';
import { OptionEditor } from './OptionEditor';
import { FilesEditor, PersonEditor, RelationEditor } from './PickerEditors';
import { TextEditor } from './TextEditor';
import { useViewKit } from '../../kit';

const EDITORS: Readonly<Record<CellEditorKind, ComponentType<EditorProps>>> = {
  text: TextEditor,
  number: NumberEditor,
  option: OptionEditor,
  date: DateEditor,
  person: PersonEditor,
  files: FilesEditor,
  relation: RelationEditor,
};

export interface CellEditorProps {
  readonly store: DatabaseStore;
  readonly database: Database;
  readonly propertyId: string;
  readonly rowId: string;
  /** The cell the pop-over covers; focus goes back to it on close. */
  readonly anchor: HTMLElement;
  readonly onClose: () => void;
  readonly openRow?: (rowId: string) => void;
}

/**
 * The editor of one cell in a pop-over beside the cell, above it when there is room so the
 * row below stays in sight; "write on close" editors write however it closes. */
export function CellEditor({ store, database, propertyId, rowId, anchor, onClose, openRow }: CellEditorProps) {
  const { Popover } = useViewKit();
  const writer = useRef<(() => void) | null>(null);
  const closed = useRef(false);
  const onClosing = useCallback((write: () => void) => {
    writer.current = write;
  }, []);
  const close = useCallback(() => {
    if (closed.current) return;
    closed.current = true;
    try {
      writer.current?.();
    } finally {
      onClose();
      anchor.focus();
    }
  }, [anchor, onClose]);

  const property = database.properties.find((p) => p.id === propertyId);
  const row = store.row(rowId);
  const kind = property ? typeFacts(property.type).editor : null;
  const Editor = kind ? EDITORS[kind] : undefined;
  if (!property || !row || !Editor) return null;
  return (
    <Popover label={editorLabel(property.name)} anchor={anchor} onClose={close} className="db-editor" prefer="above">
      <div className="db-editor-body" style={{ width: editorWidth(anchor.offsetWidth, kind) }}>
        <Editor store={store} database={database} property={property} row={row} close={close} onClosing={onClosing} openRow={openRow} />
      </div>
    </Popover>
  );
}

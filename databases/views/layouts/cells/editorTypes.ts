import type { DatabaseStore } from '../../../model/store';
import type { Database, Property, Row } from '../../../model/types';

/** What every cell editor gets. */
export interface EditorProps {
  readonly store: DatabaseStore;
  readonly database: Database;
  readonly property: Property;
  readonly row: Row;
  /** Closes the pop-over (Enter, a pick in a single choice). */
  readonly close: () => void;
  /** Registers what to write when the pop-over closes for any reason. */
  readonly onClosing: (write: () => void) => void;
  readonly openRow?: (rowId: string) => void;
}

import type { DatabaseStore } from '../model/store';
import type { RowComputer } from '../model/computer';
import type { Database, View } from '../model/types';
import type { ViewResult } from '../query/runView';

/** How a layout asks for a new row. */
export interface NewRowRequest {
  /** Property id to value, for a row made in a group (or on a calendar day). */
  readonly values?: Readonly<Record<string, unknown>>;
  /** Open the new row's page; otherwise a table focuses its title cell. */
  readonly open?: boolean;
  readonly afterId?: string | null;
  /** A template to start from; the view's default when absent, none when null. */
  readonly templateId?: string | null;
}

/** Everything a layout draws from and acts through, handed down by the database view. */
export interface ViewContext {
  readonly store: DatabaseStore;
  readonly database: Database;
  readonly view: View;
  readonly result: ViewResult<RowComputer>;
  readonly computer: RowComputer;
  readonly editable: boolean;
  /** True when the view has no sorts, so rows can be dragged into place. */
  readonly manualOrder: boolean;
  openRow(rowId: string): void;
  /** Adds a row through the active view (its template and filter defaults apply); returns its id. */
  newRow(request?: NewRowRequest): string;
  /** Opens the property menu of a property, anchored at an element, with the view's commands. */
  openPropertyMenu?(propertyId: string, anchor: HTMLElement): void;
  /** Opens the row actions menu ("Open", "Duplicate", "Copy link", "Delete") of a row, anchored at an element. */
  openRowActions?(rowId: string, anchor: HTMLElement): void;
  /** Opens the type list to add a property to this view, then its menu. */
  addProperty?(anchor: HTMLElement): void;
  /** The row a table should put into title editing once it is drawn (set by `newRow` in tables). */
  readonly editTitleOf?: string | null;
}

import type { EditorView } from 'prosemirror-view';
import type { EditorEvents } from './events';
import type { EditorHost } from './host';

/** The colour last picked in the format toolbar, applied again by Mod-Shift-h. */
export interface LastColour {
  kind: 'text' | 'background';
  colour: string;
}

/** What commands and menus may reach of one editor instance. */
export interface EditorContext {
  readonly view: EditorView;
  readonly host: EditorHost | null;
  readonly events: EditorEvents;
  readonly editable: boolean;
  lastColour: LastColour | null;
  /** Keys offered first to an open suggestion menu (slash, mention); true when it took the key. */
  menuKeys: ((event: KeyboardEvent) => boolean) | null;
}

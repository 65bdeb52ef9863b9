import { EventChannel, type Listener } from '../core/shared/listenable';

/** Messages that the views of one editor send each other. */
export type EditorEvent =
  | { type: 'editMath'; pos: number; inline: boolean }
  | { type: 'openBlockMenu'; pos: number }
  | { type: 'calloutIcon'; pos: number }
  | { type: 'link' }
  | { type: 'pageSearch'; mode: 'link' };

export type EditorEventListener = Listener<EditorEvent>;

/** The private event channel of one editor instance; views subscribe to it. */
export class EditorEvents extends EventChannel<EditorEvent> {}

/** Messages that the views of one editor send each other. */
export type EditorEvent =
  | { type: 'editMath'; pos: number; inline: boolean }
  | { type: 'openBlockMenu'; pos: number }
  | { type: 'calloutIcon'; pos: number }
  | { type: 'link' }
  | { type: 'pageSearch'; mode: 'link' };

export type EditorEventListener = (event: EditorEvent) => void;

/** The private event channel of one editor instance. */
export class EditorEvents {
  private readonly listeners = new Set<EditorEventListener>();

  /** Sends an event to every listener of this editor. */
  send(event: EditorEvent): void {
    for (const listener of [...this.listeners]) listener(event);
  }

  listen(listener: EditorEventListener): () => void {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  }
}

import { Selection, type Command, type EditorState, type Transaction } from 'prosemirror-state';

/**
 * Runs several commands one after another as one transaction, each seeing the
 * state the previous one left, so a compound transform is one undo step.
 */
export class CommandChain {
  readonly tr: Transaction;
  private current: EditorState;

  constructor(state: EditorState) {
    this.tr = state.tr;
    this.current = state;
  }

  get state(): EditorState {
    return this.current;
  }

  /** Runs a command; returns whether it applied. */
  run(command: Command): boolean {
    let applied: Transaction | null = null;
    const ok = command(this.current, (t) => {
      applied = t;
    });
    if (ok && applied) this.absorb(applied);
    return ok;
  }

  /** Applies a transaction built on the current state. */
  absorb(t: Transaction): void {
    for (const step of t.steps) this.tr.step(step);
    for (const [key, value] of Object.entries(metaOf(t))) this.tr.setMeta(key, value);
    this.current = this.current.apply(t);
    this.tr.setSelection(Selection.fromJSON(this.tr.doc, this.current.selection.toJSON()));
    if (this.current.storedMarks) this.tr.setStoredMarks(this.current.storedMarks);
  }

  /** Builds a transaction on the current state and applies it. */
  edit(build: (tr: Transaction, state: EditorState) => void): void {
    const t = this.current.tr;
    build(t, this.current);
    this.absorb(t);
  }
}

// Transactions keep string-keyed meta in a private map; only these travel.
function metaOf(t: Transaction): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const key of ['addToHistory', 'uiEvent']) {
    const v = t.getMeta(key) as unknown;
    if (v !== undefined) out[key] = v;
  }
  return out;
}

import type { Node as PmNode } from 'prosemirror-model';
import { EditorState, NodeSelection, TextSelection, type Command, type Plugin } from 'prosemirror-state';
import { schema } from '../schema/schema';

// Tiny document builders for state-level tests: doc(p('a|b')) puts the cursor at "|".

type Child = PmNode | string;

function kids(children: Child[]): PmNode[] {
  return children.filter((c) => c !== '').map((c) => (typeof c === 'string' ? schema.text(c) : c));
}

function node(type: string, attrs: Record<string, unknown> | null = null) {
  return (...children: Child[]) => schema.node(type, attrs, kids(children));
}

export const doc = (...children: PmNode[]) => schema.node('doc', null, children);
export const p = node('paragraph');
export const pc = (attrs: Record<string, unknown>, ...children: Child[]) => node('paragraph', attrs)(...children);
export const h = (level: number, ...children: Child[]) => node('heading', { level })(...children);
export const ul = node('bulletList');
export const ol = node('orderedList');
export const li = node('listItem');
export const tasks = node('taskList');
export const task = (checked: boolean, ...children: Child[]) => node('taskItem', { checked })(...children);
export const quote = node('blockquote');
export const callout = node('callout');
export const code = (...children: Child[]) => node('codeBlock')(...children);
export const hr = () => schema.node('horizontalRule');
export const toggle = (open: boolean, level: number, summary: string, ...content: PmNode[]) =>
  schema.node('details', { open, level }, [
    schema.node('detailsSummary', null, summary ? [schema.text(summary)] : []),
    schema.node('detailsContent', null, content),
  ]);
export const columns = (...cols: PmNode[][]) =>
  schema.node('columnList', null, cols.map((c) => schema.node('column', null, c)));

const MARK = '|';

/** A state whose cursor sits at the "|" in the document text (removed), or at the start. */
export function stateOf(d: PmNode, plugins: Plugin[] = []): EditorState {
  let at = -1;
  d.descendants((n, pos) => {
    if (at >= 0) return false;
    if (n.isText && n.text!.includes(MARK)) at = pos + n.text!.indexOf(MARK);
    return undefined;
  });
  let state = EditorState.create({ schema, doc: d, plugins });
  if (at >= 0) {
    const tr = state.tr.delete(at, at + 1);
    tr.setSelection(TextSelection.create(tr.doc, at));
    state = state.apply(tr);
  }
  return state;
}

/** A state with the node at `pos` selected. */
export function nodeSelected(state: EditorState, pos: number): EditorState {
  return state.apply(state.tr.setSelection(NodeSelection.create(state.doc, pos)));
}

/** Runs a command; returns the new state, or null when it did not apply. */
export function apply(state: EditorState, command: Command): EditorState | null {
  let next: EditorState | null = null;
  const ok = command(state, (tr) => {
    next = state.applyTransaction(tr).state;
  });
  return ok ? (next ?? state) : null;
}

/** The document as compact JSON without ids, for comparisons. */
export function shape(d: PmNode): unknown {
  const strip = (json: Record<string, unknown>): unknown => {
    const out: Record<string, unknown> = { type: json.type };
    if (json.text !== undefined) out.text = json.text;
    const attrs = json.attrs as Record<string, unknown> | undefined;
    if (attrs) {
      const kept = Object.fromEntries(Object.entries(attrs).filter(([k, v]) => k !== 'id' && v !== null && !(k === 'blockColor' && v === null)));
      if (Object.keys(kept).length) out.attrs = kept;
    }
    if (Array.isArray(json.content)) out.content = (json.content as Record<string, unknown>[]).map(strip);
    if (json.marks) out.marks = json.marks;
    return out;
  };
  return (strip(d.toJSON() as Record<string, unknown>) as { content?: unknown }).content;
}

/** The text before the cursor inside its block. */
export function cursorText(state: EditorState): string {
  const $from = state.selection.$from;
  return $from.parent.textBetween(0, $from.parentOffset, '', '');
}

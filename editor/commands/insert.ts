import type { Node as PmNode, Schema } from 'prosemirror-model';
import { TextSelection, type Command } from 'prosemirror-state';

export interface TextRange {
  from: number;
  to: number;
}

/**
 * Inserts whole blocks by the editor's rule: an empty paragraph holding the
 * cursor is replaced, otherwise the blocks go right after the text block
 * holding the cursor. The cursor moves to the first text block inside them.
 * `range` (the typed slash and query) is removed first.
 */
export function insertBlocks(nodes: readonly PmNode[], range?: TextRange | null): Command {
  return (state, dispatch) => {
    if (nodes.length === 0) return false;
    const tr = state.tr;
    if (range && range.to > range.from) tr.delete(range.from, range.to);
    const $from = tr.selection.$from;
    let at: number;
    if ($from.depth > 0 && $from.parent.type.name === 'paragraph' && $from.parent.content.size === 0) {
      at = $from.before();
      tr.replaceWith(at, $from.after(), nodes);
    } else {
      let d = $from.depth;
      while (d > 0 && !$from.node(d).isTextblock) d--;
      at = d > 0 ? $from.after(d) : $from.pos;
      tr.insert(at, nodes);
    }
    const target = firstTextblockStart(nodes, at);
    if (target !== null) tr.setSelection(TextSelection.create(tr.doc, target));
    dispatch?.(tr.scrollIntoView());
    return true;
  };
}

// Position just inside the first text block of the inserted nodes, not descending into atoms.
function firstTextblockStart(nodes: readonly PmNode[], at: number): number | null {
  let pos = at;
  for (const node of nodes) {
    if (node.isTextblock) return pos + 1;
    let found: number | null = null;
    if (!node.isAtom) {
      node.descendants((child, rel) => {
        if (found !== null) return false;
        if (child.isAtom) return false;
        if (child.isTextblock) {
          found = pos + 1 + rel + 1;
          return false;
        }
        return undefined;
      });
    }
    if (found !== null) return found;
    pos += node.nodeSize;
  }
  return null;
}

/** A table of rows × cols whose first row is header cells, each cell one empty paragraph. */
export function simpleTable(schema: Schema, rows = 3, cols = 3): PmNode {
  const { table, tableRow, tableHeader, tableCell, paragraph } = schema.nodes;
  const out: PmNode[] = [];
  for (let r = 0; r < rows; r++) {
    const cells: PmNode[] = [];
    for (let c = 0; c < cols; c++) cells.push((r === 0 ? tableHeader : tableCell).create(null, paragraph.create()));
    out.push(tableRow.create(null, cells));
  }
  return table.create(null, out);
}

/** A column list of n columns, each holding one empty paragraph. */
export function columns(schema: Schema, n: number): PmNode {
  const { columnList, column, paragraph } = schema.nodes;
  const cols: PmNode[] = [];
  for (let i = 0; i < n; i++) cols.push(column.create(null, paragraph.create()));
  return columnList.create(null, cols);
}

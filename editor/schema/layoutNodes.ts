import type { Attrs, DOMOutputSpec, Node as PmNode, NodeSpec } from 'prosemirror-model';
import { parseShared, renderShared, sharedAttrs } from './attrs';

// Columns and tables. The table specs carry `tableRole` for prosemirror-tables.

function el(node: Node): HTMLElement {
  return node as HTMLElement;
}

function positiveInt(raw: string | null, fallback: number): number {
  const n = Number(raw);
  return raw !== null && Number.isInteger(n) && n > 0 ? n : fallback;
}

function parseWidths(raw: string | null, span: number): number[] | null {
  if (!raw) return null;
  const widths = raw.split(',').map((s) => Number(s.trim()));
  if (widths.length !== span || !widths.every((w) => Number.isInteger(w) && w > 0)) return null;
  return widths;
}

// The widths of the `col` elements that this cell spans, when all are set.
function widthsFromCols(cell: HTMLElement, span: number): number[] | null {
  const table = cell.closest('table');
  const row = cell.parentElement;
  if (!table || !row) return null;
  const cols = Array.from(table.querySelectorAll('col'));
  if (cols.length === 0) return null;
  let index = 0;
  for (const sibling of Array.from(row.children)) {
    if (sibling === cell) break;
    index += positiveInt(sibling.getAttribute('colspan'), 1);
  }
  const widths: number[] = [];
  for (let i = index; i < index + span; i++) {
    const col = cols[i];
    const raw = col?.getAttribute('width') ?? col?.style.width ?? '';
    const w = parseInt(raw, 10);
    if (!Number.isFinite(w) || w <= 0) return null;
    widths.push(w);
  }
  return widths;
}

const ALIGNS = ['left', 'right', 'center'];

function parseCell(n: Node): Attrs {
  const cell = el(n);
  const colspan = positiveInt(cell.getAttribute('colspan'), 1);
  const rowspan = positiveInt(cell.getAttribute('rowspan'), 1);
  const colwidth =
    parseWidths(cell.getAttribute('colwidth') ?? cell.getAttribute('data-colwidth'), colspan) ?? widthsFromCols(cell, colspan);
  const align = cell.style.textAlign || cell.getAttribute('align') || null;
  return { colspan, rowspan, colwidth, align: align && ALIGNS.includes(align) ? align : null };
}

function renderCell(tag: string, node: PmNode): DOMOutputSpec {
  const attrs: Record<string, string> = {};
  if (node.attrs.colspan !== 1) attrs.colspan = String(node.attrs.colspan);
  if (node.attrs.rowspan !== 1) attrs.rowspan = String(node.attrs.rowspan);
  if (Array.isArray(node.attrs.colwidth)) attrs.colwidth = (node.attrs.colwidth as number[]).join(',');
  if (typeof node.attrs.align === 'string' && ALIGNS.includes(node.attrs.align)) attrs.style = `text-align: ${node.attrs.align}`;
  return [tag, attrs, 0];
}

const cellAttrs = {
  colspan: { default: 1 },
  rowspan: { default: 1 },
  colwidth: { default: null },
  align: { default: null },
};

// The column group of a table from the widths of its first row.
function colgroup(table: PmNode): DOMOutputSpec {
  const cols: DOMOutputSpec[] = [];
  const first = table.firstChild;
  first?.forEach((cell) => {
    const span = (cell.attrs.colspan as number) || 1;
    const widths = cell.attrs.colwidth as number[] | null;
    for (let i = 0; i < span; i++) {
      const w = widths?.[i];
      cols.push(['col', w ? { style: `width: ${w}px` } : {}]);
    }
  });
  return ['colgroup', {}, ...cols] as DOMOutputSpec;
}

export const layoutNodes: Record<string, NodeSpec> = {
  columnList: {
    group: 'block',
    content: 'column+',
    isolating: true,
    attrs: sharedAttrs('columnList'),
    parseDOM: [{ tag: 'div[data-type="column-list"]', getAttrs: (n) => parseShared(el(n), 'columnList') }],
    toDOM: (node) => ['div', { 'data-type': 'column-list', class: 'column-list', ...renderShared(node.attrs) }, 0],
  },
  column: {
    content: 'block+',
    isolating: true,
    attrs: { width: { default: null }, ...sharedAttrs('column') },
    parseDOM: [
      {
        tag: 'div[data-type="column"]',
        getAttrs: (n) => {
          const raw = el(n).getAttribute('data-width');
          const width = raw !== null && raw.trim() !== '' && Number.isFinite(Number(raw)) ? Number(raw) : null;
          return { width, ...parseShared(el(n), 'column') };
        },
      },
    ],
    toDOM: (node) => {
      const attrs: Record<string, string> = { 'data-type': 'column', class: 'column', ...renderShared(node.attrs) };
      if (typeof node.attrs.width === 'number') {
        attrs['data-width'] = String(node.attrs.width);
        attrs.style = `flex: ${node.attrs.width} 1 0`;
      }
      return ['div', attrs, 0];
    },
  },
  table: {
    group: 'block',
    content: 'tableRow+',
    tableRole: 'table',
    isolating: true,
    attrs: sharedAttrs('table'),
    parseDOM: [{ tag: 'table', getAttrs: (n) => parseShared(el(n), 'table') }],
    toDOM: (node) => ['table', renderShared(node.attrs), colgroup(node), ['tbody', 0]],
  },
  tableRow: {
    content: '(tableCell | tableHeader)*',
    tableRole: 'row',
    parseDOM: [{ tag: 'tr' }],
    toDOM: () => ['tr', 0],
  },
  tableHeader: {
    content: 'block+',
    tableRole: 'header_cell',
    isolating: true,
    attrs: cellAttrs,
    parseDOM: [{ tag: 'th', getAttrs: parseCell }],
    toDOM: (node) => renderCell('th', node),
  },
  tableCell: {
    content: 'block+',
    tableRole: 'cell',
    isolating: true,
    attrs: cellAttrs,
    parseDOM: [{ tag: 'td', getAttrs: parseCell }],
    toDOM: (node) => renderCell('td', node),
  },
};

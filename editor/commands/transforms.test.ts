import { describe, expect, it } from 'vitest';
import { NodeSelection, TextSelection } from 'prosemirror-state';
import { blockIdsPlugin } from '../plugins/blockIds';
import { schema } from '../schema/schema';
import {
  apply,
  callout,
  code,
  columns,
  cursorText,
  doc,
  h,
  hr,
  li,
  nodeSelected,
  ol,
  p,
  pc,
  quote,
  shape,
  stateOf,
  task,
  tasks,
  toggle,
  ul,
} from '../testing/builders';
import { deleteBlock, duplicateBlock, moveBlock, selectBlock, setBlockColor } from './blocks';
import { codeBackspace, codeEnter, indentCode } from './code';
import { columns as columnsNode, insertBlocks, simpleTable } from './insert';
import { flipNearest, leaveToggle, summaryBackspace, summaryEnter } from './toggle';
import { currentKind, turnInto, type BlockKind } from './turnInto';

describe('current block kind', () => {
  it.each([
    ['a paragraph', doc(p('a|b')), 'paragraph'],
    ['a heading', doc(h(2, 'T|')), 'h2'],
    ['code', doc(code('x|')), 'code'],
    ['a toggle summary', doc(toggle(true, 0, 'S|', p())), 'toggle'],
    ['a toggle heading summary', doc(toggle(true, 3, 'S|', p())), 'toggleH3'],
    ['inside a toggle content', doc(toggle(true, 0, 'S', p('in|'))), 'paragraph'],
    ['a to-do', doc(tasks(task(false, p('t|')))), 'todo'],
    ['a bulleted item', doc(ul(li(p('b|')))), 'bullet'],
    ['a numbered item', doc(ol(li(p('n|')))), 'numbered'],
    ['a second paragraph in an item', doc(ul(li(p('first'), p('second|')))), 'paragraph'],
    ['a quote', doc(quote(p('q|'))), 'quote'],
    ['a callout', doc(callout(p('c|'))), 'callout'],
    ['a heading first in a callout', doc(callout(h(1, 'c|'))), 'callout'],
  ] as const)('%s', (_name, d, kind) => {
    expect(currentKind(stateOf(d))).toBe(kind);
  });
});

describe('turn into', () => {
  const turned = (d: ReturnType<typeof doc>, kind: BlockKind) => apply(stateOf(d), turnInto(kind));

  it('changes nothing when the block already is that kind', () => {
    expect(turned(doc(h(1, 'T|')), 'h1')).toBeNull();
    expect(turned(doc(ul(li(p('x|')))), 'bullet')).toBeNull();
  });

  it.each([
    ['paragraph → heading 2', doc(p('a|')), 'h2', doc(h(2, 'a'))],
    ['paragraph → bulleted list', doc(p('a|')), 'bullet', doc(ul(li(p('a'))))],
    ['paragraph → numbered list', doc(p('a|')), 'numbered', doc(ol(li(p('a'))))],
    ['paragraph → to-do', doc(p('a|')), 'todo', doc(tasks(task(false, p('a'))))],
    ['paragraph → quote', doc(p('a|')), 'quote', doc(quote(p('a')))],
    ['paragraph → callout', doc(p('a|')), 'callout', doc(callout(p('a')))],
    ['paragraph → code', doc(p('a|')), 'code', doc(code('a'))],
    ['paragraph → toggle', doc(p('a|')), 'toggle', doc(toggle(true, 0, 'a', p()))],
    ['paragraph → toggle heading 2', doc(p('a|')), 'toggleH2', doc(toggle(true, 2, 'a', p()))],
    ['to-do → paragraph', doc(tasks(task(true, p('a|')))), 'paragraph', doc(p('a'))],
    ['bulleted → numbered', doc(ul(li(p('a|')))), 'numbered', doc(ol(li(p('a'))))],
    ['nested item → heading', doc(ul(li(p('a'), ul(li(p('b|')))))), 'h1', doc(ul(li(p('a'))), h(1, 'b'))],
    ['quote → bulleted', doc(quote(p('a|'))), 'bullet', doc(ul(li(p('a'))))],
    ['callout → paragraph', doc(callout(p('a|'))), 'paragraph', doc(p('a'))],
    ['code → heading 1', doc(code('a|')), 'h1', doc(h(1, 'a'))],
    ['toggle → paragraph', doc(toggle(true, 0, 'S|', p('inner'))), 'paragraph', doc(p('S'), p('inner'))],
    ['toggle → heading 3', doc(toggle(false, 0, 'S|', p('inner'))), 'h3', doc(h(3, 'S'), p('inner'))],
    ['heading → toggle heading 1', doc(h(2, 'T|')), 'toggleH1', doc(toggle(true, 1, 'T', p()))],
  ] as const)('%s', (_name, before, kind, after) => {
    const next = turned(before, kind);
    expect(next).not.toBeNull();
    expect(shape(next!.doc)).toEqual(shape(after));
  });

  it('keeps the block colour on the outermost block that takes one', () => {
    const next = turned(doc(pc({ blockColor: 'blue' }, 'a|')), 'bullet')!;
    const item = next.doc.firstChild!.firstChild!;
    expect(item.type.name).toBe('listItem');
    expect(item.attrs.blockColor).toBe('blue');
    expect(item.firstChild!.attrs.blockColor).toBeNull();
  });

  it('keeps the colour of a coloured list item turned into a heading', () => {
    const d = doc(ul(schema.node('listItem', { blockColor: 'red_background' }, [p('a|')])));
    expect(turned(d, 'h2')!.doc.firstChild!.attrs).toMatchObject({ level: 2, blockColor: 'red_background' });
  });

  it('keeps the cursor in the converted text', () => {
    const next = turned(doc(p('ab|c')), 'toggle')!;
    expect(cursorText(next)).toBe('ab');
    expect(next.selection.$from.parent.type.name).toBe('detailsSummary');
  });

  it('turns a whole selected list into another kind of list', () => {
    const start = stateOf(doc(ul(li(p('a')), li(p('b')), li(p('c')))));
    const all = start.apply(start.tr.setSelection(TextSelection.create(start.doc, 3, start.doc.content.size - 3)));
    const next = apply(all, turnInto('numbered'))!;
    expect(shape(next.doc)).toEqual(shape(doc(ol(li(p('a')), li(p('b')), li(p('c'))))));
    const todo = apply(all, turnInto('todo'))!;
    expect(shape(todo.doc)).toEqual(shape(doc(tasks(task(false, p('a')), task(false, p('b')), task(false, p('c'))))));
  });

  it('turns a block inside a column without leaving the column', () => {
    const next = turned(doc(columns([p('a|')], [p('b')])), 'h1')!;
    expect(shape(next.doc)).toEqual(shape(doc(columns([h(1, 'a')], [p('b')]))));
  });
});

describe('the block under the cursor: duplicate, move, delete, select, colour', () => {
  const withIds = [blockIdsPlugin()];

  it('duplicates a list item, not the list, with fresh ids, and selects the copy', () => {
    const first = stateOf(doc(ul(li(p('x|')), li(p('y')))), withIds);
    const seeded = first.apply(first.tr.setNodeAttribute(1, 'id', 'item000001'));
    const next = apply(seeded, duplicateBlock)!;
    const list = next.doc.firstChild!;
    expect(list.childCount).toBe(3);
    expect(list.child(1).textContent).toBe('x');
    expect(list.child(0).attrs.id).toBe('item000001');
    expect(list.child(1).attrs.id).toMatch(/^[\w-]{10}$/);
    expect(list.child(1).attrs.id).not.toBe('item000001');
    expect(next.selection).toBeInstanceOf(NodeSelection);
    expect((next.selection as NodeSelection).node).toBe(list.child(1));
  });

  it('duplicates a top-level paragraph right after it', () => {
    const next = apply(stateOf(doc(p('a|'), p('b'))), duplicateBlock)!;
    expect(next.doc.childCount).toBe(3);
    expect(next.doc.child(1).textContent).toBe('a');
  });

  it.each([
    ['the first item up does nothing', doc(ul(li(p('a|')), li(p('b')))), -1, null],
    ['the last item down does nothing', doc(ul(li(p('a')), li(p('b|')))), 1, null],
    ['the second item up swaps the two', doc(ul(li(p('a')), li(p('bc|d')))), -1, doc(ul(li(p('bcd')), li(p('a'))))],
    ['a paragraph down', doc(p('a|'), p('b'), p('c')), 1, doc(p('b'), p('a'), p('c'))],
    ['a cursor in a column moves the column list', doc(p('x'), columns([p('a|')], [p('b')])), -1, doc(columns([p('a')], [p('b')]), p('x'))],
  ] as const)('move: %s', (_name, before, dir, after) => {
    const next = apply(stateOf(before), moveBlock(dir));
    if (after === null) {
      expect(next).toBeNull();
      return;
    }
    expect(shape(next!.doc)).toEqual(shape(after));
  });

  it('a move keeps the cursor offset inside the moved block', () => {
    const next = apply(stateOf(doc(ul(li(p('a')), li(p('bc|d'))))), moveBlock(-1))!;
    expect(cursorText(next)).toBe('bc');
    expect(next.selection.$from.parent.textContent).toBe('bcd');
  });

  it('a move of a selected node keeps it selected', () => {
    const start = nodeSelected(stateOf(doc(p('a'), hr(), p('b'))), 3);
    const next = apply(start, moveBlock(-1))!;
    expect(next.doc.firstChild!.type.name).toBe('horizontalRule');
    expect((next.selection as NodeSelection).node.type.name).toBe('horizontalRule');
  });

  it('deletes a block', () => {
    const next = apply(stateOf(doc(p('a'), p('b'), p('c'))), deleteBlock(3))!;
    expect(shape(next.doc)).toEqual(shape(doc(p('a'), p('c'))));
  });

  it('Escape selects the enclosing item, and then does nothing more', () => {
    const selected = apply(stateOf(doc(ul(li(p('a|'))))), selectBlock)!;
    expect((selected.selection as NodeSelection).node.type.name).toBe('listItem');
    expect(apply(selected, selectBlock)).toBeNull();
  });

  it.each([
    ['a paragraph takes the colour itself', doc(p('a')), 0, 'red', [['paragraph', 'red']]],
    ['a list colours its items', doc(ul(li(p('a')), li(p('b')))), 0, 'blue_background', [['listItem', 'blue_background'], ['paragraph', 'blue_background'], ['listItem', 'blue_background'], ['paragraph', 'blue_background']]],
    ['default clears', doc(pc({ blockColor: 'red' }, 'a')), 0, null, [['paragraph', null]]],
  ] as const)('colour: %s', (_name, d, pos, colour, expected) => {
    const next = apply(stateOf(d), setBlockColor(pos, colour))!;
    const seen: [string, unknown][] = [];
    next.doc.descendants((n) => {
      if ('blockColor' in n.attrs) seen.push([n.type.name, n.attrs.blockColor]);
    });
    expect(seen).toEqual(expected);
  });
});

describe('inserting blocks', () => {
  it('replaces an empty paragraph: a divider leaves the cursor in the paragraph after it', () => {
    const start = stateOf(doc(p('x'), p('|')));
    const after = apply(start, insertBlocks([schema.nodes.horizontalRule.create(), schema.nodes.paragraph.create()]))!;
    expect(shape(after.doc)).toEqual(shape(doc(p('x'), hr(), p())));
    expect(after.selection.$from.index(0)).toBe(2);
  });

  it('goes after a text block that has text, removing the typed range first', () => {
    const start = stateOf(doc(p('ab /tab|le')));
    const range = { from: 4, to: 8 };
    const after = apply(start, insertBlocks([simpleTable(schema)], range))!;
    expect(after.doc.firstChild!.textContent).toBe('ab le');
    expect(after.doc.child(1).type.name).toBe('table');
    expect(after.doc.child(1).firstChild!.firstChild!.type.name).toBe('tableHeader');
    expect(after.doc.child(1).child(1).firstChild!.type.name).toBe('tableCell');
    expect(after.selection.$from.parent.type.name).toBe('paragraph');
    expect(after.selection.$from.node(-1).type.name).toBe('tableHeader');
  });

  it('puts the cursor into the first column of new columns', () => {
    const after = apply(stateOf(doc(p('|'))), insertBlocks([columnsNode(schema, 3)]))!;
    expect(after.doc.firstChild!.childCount).toBe(3);
    expect(after.selection.$from.node(-1).type.name).toBe('column');
    expect(after.selection.$from.index(1)).toBe(0);
  });

  it('leaves the selection when the inserted content has no text block', () => {
    const after = apply(stateOf(doc(p('text|'))), insertBlocks([schema.nodes.toc.create()]))!;
    expect(after.doc.child(1).type.name).toBe('toc');
  });
});

describe('toggle keys', () => {
  it('Enter in an empty last paragraph of an open toggle moves it below the toggle', () => {
    const next = apply(stateOf(doc(toggle(true, 0, 'S', p('a'), p('|')))), leaveToggle('Enter'))!;
    expect(shape(next.doc)).toEqual(shape(doc(toggle(true, 0, 'S', p('a')), p())));
    expect(next.selection.$from.depth).toBe(1);
  });

  it('Enter elsewhere in the content is left to the ordinary meaning', () => {
    expect(apply(stateOf(doc(toggle(true, 0, 'S', p('a|'), p()))), leaveToggle('Enter'))).toBeNull();
  });

  it('an only paragraph leaves an empty paragraph behind', () => {
    const next = apply(stateOf(doc(toggle(true, 0, 'S', p('|')))), leaveToggle('Backspace'))!;
    expect(shape(next.doc)).toEqual(shape(doc(toggle(true, 0, 'S', p()), p())));
  });

  it('Shift-Tab moves the last paragraph out even with text, keeping the cursor offset', () => {
    const next = apply(stateOf(doc(toggle(true, 0, 'S', p('a'), p('b|c')))), leaveToggle('Shift-Tab'))!;
    expect(shape(next.doc)).toEqual(shape(doc(toggle(true, 0, 'S', p('a')), p('bc'))));
    expect(cursorText(next)).toBe('b');
  });

  it('Enter in the summary adds a paragraph at the top of an open toggle, after a closed one', () => {
    const open = apply(stateOf(doc(toggle(true, 0, 'S|', p('a')))), summaryEnter)!;
    expect(shape(open.doc)).toEqual(shape(doc(toggle(true, 0, 'S', p(), p('a')))));
    const fresh = apply(stateOf(doc(toggle(true, 0, 'S|', p()))), summaryEnter)!;
    expect(shape(fresh.doc)).toEqual(shape(doc(toggle(true, 0, 'S', p()))));
    expect(fresh.selection.$from.parent.type.name).toBe('paragraph');
    const closed = apply(stateOf(doc(toggle(false, 0, 'S|', p('a')))), summaryEnter)!;
    expect(shape(closed.doc)).toEqual(shape(doc(toggle(false, 0, 'S', p('a')), p())));
  });

  it('Backspace at the start of the summary unwraps the toggle', () => {
    const next = apply(stateOf(doc(toggle(true, 0, '|S', p('a')))), summaryBackspace)!;
    expect(shape(next.doc)).toEqual(shape(doc(p('S'), p('a'))));
  });

  it('Mod-Enter flips a to-do, then a toggle', () => {
    const ticked = apply(stateOf(doc(tasks(task(false, p('t|'))))), flipNearest)!;
    expect(ticked.doc.firstChild!.firstChild!.attrs.checked).toBe(true);
    const opened = apply(stateOf(doc(toggle(false, 0, 'S|', p()))), flipNearest)!;
    expect(opened.doc.firstChild!.attrs.open).toBe(true);
    expect(apply(stateOf(doc(p('x|'))), flipNearest)).toBeNull();
  });
});

describe('code block keys', () => {
  it('Enter on an empty line after two line breaks leaves the block, dropping them', () => {
    const next = apply(stateOf(doc(code('let a\n\n|'))), codeEnter)!;
    expect(shape(next.doc)).toEqual(shape(doc(code('let a'), p())));
    expect(next.selection.$from.parent.type.name).toBe('paragraph');
  });

  it('Enter after one line break is an ordinary new line', () => {
    expect(apply(stateOf(doc(code('let a\n|'))), codeEnter)).toBeNull();
  });

  it.each([
    ['indents every touched line', 'a\nb', 1, '    a\n    b'],
    ['outdents at most four spaces', '      a\n  b', -1, '  a\nb'],
  ] as const)('%s', (_name, text, dir, expected) => {
    const start = stateOf(doc(code(text)));
    const all = start.apply(start.tr.setSelection(TextSelection.create(start.doc, 1, 1 + text.length)));
    const next = apply(all, indentCode(dir))!;
    expect(next.doc.firstChild!.textContent).toBe(expected);
  });

  it('Tab with a cursor indents the line holding it, keeping the cursor by its text', () => {
    const next = apply(stateOf(doc(code('a\nb|c'))), indentCode(1))!;
    expect(next.doc.firstChild!.textContent).toBe('a\n    bc');
    expect(cursorText(next)).toBe('a\n    b');
  });

  it('Backspace in an empty code block turns it into a paragraph', () => {
    const start = stateOf(doc(p('x'), code('')));
    const inCode = start.apply(start.tr.setSelection(TextSelection.create(start.doc, 4)));
    expect(apply(inCode, codeBackspace)!.doc.child(1).type.name).toBe('paragraph');
  });
});

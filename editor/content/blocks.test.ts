import { describe, expect, it } from 'vitest';
import * as Y from 'yjs';
import { Node } from 'prosemirror-model';
import { prosemirrorJSONToYXmlFragment, yXmlFragmentToProseMirrorRootNode } from 'y-prosemirror';
import { schema } from '../schema/schema';
import { EVERY_BLOCK } from '../testing/everyBlock';
import { withoutNulls } from '../testing/withoutNulls';
import { appendBlocks, blockTexts, pageText, readBlocks, replaceBlocks, scanContent, stripIds } from './blocks';
import type { BlockJson } from './types';
import { MARK_TYPE_NAMES, NODE_TYPE_NAMES } from './types';

function fragment(): Y.XmlFragment {
  return new Y.Doc().getXmlFragment('content');
}

function written(blocks: BlockJson[]): Y.XmlFragment {
  const f = fragment();
  appendBlocks(f, blocks);
  return f;
}


function typesIn(blocks: BlockJson[], into = new Set<string>(), marks = new Set<string>()): [Set<string>, Set<string>] {
  for (const b of blocks) {
    into.add(b.type);
    for (const m of b.marks ?? []) marks.add(m.type);
    if (b.content) typesIn(b.content, into, marks);
  }
  return [into, marks];
}

describe('block JSON round trips', () => {
  it('the fixture covers every node type and mark of the schema', () => {
    const [types, marks] = typesIn(EVERY_BLOCK);
    expect([...types].sort()).toEqual([...NODE_TYPE_NAMES].sort());
    expect([...marks].sort()).toEqual([...MARK_TYPE_NAMES].sort());
    expect(Object.keys(schema.nodes).filter((n) => n !== 'doc').sort()).toEqual([...NODE_TYPE_NAMES].sort());
    expect(Object.keys(schema.marks).sort()).toEqual([...MARK_TYPE_NAMES].sort());
  });

  it.each(EVERY_BLOCK.map((b, i) => [`${i}: ${b.type}`, b] as const))('%s survives JSON → fragment → JSON', (_name, block) => {
    expect(readBlocks(written([block]))).toEqual([block]);
  });

  it('the whole fixture is valid for the schema once written', () => {
    const root = yXmlFragmentToProseMirrorRootNode(written(EVERY_BLOCK), schema);
    expect(() => root.check()).not.toThrow();
    expect(root.childCount).toBe(EVERY_BLOCK.length);
  });

  it('reads what the binding writes from a schema document exactly as the binding would read it back', () => {
    const docJson = Node.fromJSON(schema, { type: 'doc', content: EVERY_BLOCK }).toJSON() as BlockJson;
    const f = fragment();
    prosemirrorJSONToYXmlFragment(schema, docJson, f);
    expect(readBlocks(f)).toEqual(docJson.content!.map(withoutNulls));
  });

  it('writes what the binding reads back into the same schema document', () => {
    const expected = Node.fromJSON(schema, { type: 'doc', content: EVERY_BLOCK });
    const actual = yXmlFragmentToProseMirrorRootNode(written(EVERY_BLOCK), schema);
    expect(actual.eq(expected)).toBe(true);
  });

  it.each([
    ['an empty paragraph', [{ type: 'paragraph' }], [{ type: 'paragraph' }]],
    ['a paragraph with empty content', [{ type: 'paragraph', content: [] }], [{ type: 'paragraph' }]],
    ['empty attrs', [{ type: 'paragraph', attrs: {} }], [{ type: 'paragraph' }]],
    ['null attributes', [{ type: 'heading', attrs: { level: 2, id: null } }], [{ type: 'heading', attrs: { level: 2 } }]],
    ['top-level text', [{ type: 'text', text: 'loose' }, { type: 'paragraph' }], [{ type: 'paragraph' }]],
    ['empty text runs', [{ type: 'paragraph', content: [{ type: 'text', text: '' }] }], [{ type: 'paragraph' }]],
    ['an unknown block', [{ type: 'kanban' }, { type: 'paragraph' }], [{ type: 'paragraph' }]],
    [
      'an unknown child',
      [{ type: 'callout', content: [{ type: 'widget' }, { type: 'paragraph' }] }],
      [{ type: 'callout', content: [{ type: 'paragraph' }] }],
    ],
    [
      'an unknown mark',
      [{ type: 'paragraph', content: [{ type: 'text', text: 'x', marks: [{ type: 'sparkle' }, { type: 'bold' }] }] }],
      [{ type: 'paragraph', content: [{ type: 'text', text: 'x', marks: [{ type: 'bold' }] }] }],
    ],
    ['a whole document', [{ type: 'doc', content: [{ type: 'horizontalRule' }] }], [{ type: 'horizontalRule' }]],
  ] as [string, BlockJson[], BlockJson[]][])('appendBlocks with %s', (_name, input, expected) => {
    expect(readBlocks(written(input))).toEqual(expected);
  });

  it('stores a bold link as one insert with both marks as formatting', () => {
    const link = { href: 'https://a.example', target: '_blank' };
    const f = written([
      { type: 'paragraph', content: [{ type: 'text', text: 'go', marks: [{ type: 'bold' }, { type: 'link', attrs: link }] }] },
    ]);
    const text = (f.get(0) as Y.XmlElement).get(0) as Y.XmlText;
    expect(text.toDelta()).toEqual([{ insert: 'go', attributes: { bold: {}, link } }]);
    expect(readBlocks(f)[0].content![0].marks).toEqual([{ type: 'bold' }, { type: 'link', attrs: link }]);
  });

  it('puts adjacent text into one Y.XmlText and splits runs around inline nodes', () => {
    const f = written([
      {
        type: 'paragraph',
        content: [
          { type: 'text', text: 'a', marks: [{ type: 'bold' }] },
          { type: 'text', text: 'b' },
          { type: 'hardBreak' },
          { type: 'text', text: 'c' },
        ],
      },
    ]);
    const kinds = (f.get(0) as Y.XmlElement).toArray().map((c) => (c instanceof Y.XmlText ? c.toString() : (c as Y.XmlElement).nodeName));
    expect(kinds).toEqual(['<bold>a</bold>b', 'hardBreak', 'c']);
  });

  it('stores attribute values as themselves, not as strings', () => {
    const f = written([{ type: 'orderedList', attrs: { start: 4 }, content: [{ type: 'listItem', content: [{ type: 'paragraph' }] }] }]);
    expect((f.get(0) as Y.XmlElement).getAttribute('start')).toBe(4);
  });

  it('appends after existing content in one transaction', () => {
    const f = written([{ type: 'paragraph', attrs: { id: 'first00000' } }]);
    let transactions = 0;
    f.doc!.on('afterTransaction', () => transactions++);
    appendBlocks(f, [{ type: 'horizontalRule' }, { type: 'toc' }]);
    expect(transactions).toBe(1);
    expect(readBlocks(f).map((b) => b.type)).toEqual(['paragraph', 'horizontalRule', 'toc']);
  });

  it('refuses a fragment without a document', () => {
    expect(() => appendBlocks(new Y.XmlFragment(), [{ type: 'paragraph' }])).toThrow(
      'appendBlocks needs a fragment that belongs to a Y.Doc',
    );
  });

  it('replaces the whole content in one transaction', () => {
    const f = written([{ type: 'paragraph' }, { type: 'toc' }]);
    replaceBlocks(f, [{ type: 'breadcrumb' }]);
    expect(readBlocks(f)).toEqual([{ type: 'breadcrumb' }]);
  });

  it('returns copies that do not alias the stored values', () => {
    const f = written([{ type: 'tableCell', attrs: { colwidth: [100] } }]);
    const first = readBlocks(f);
    (first[0].attrs!.colwidth as number[]).push(5);
    expect(readBlocks(f)[0].attrs!.colwidth).toEqual([100]);
  });
});

describe('blocks that break the content rules are fitted on the way in', () => {
  const text = (t: string, ...marks: string[]): BlockJson => (marks.length ? { type: 'text', text: t, marks: marks.map((m) => ({ type: m })) } : { type: 'text', text: t });
  it.each([
    [
      'list items missing around paragraphs',
      [{ type: 'bulletList', content: [{ type: 'paragraph', content: [text('a')] }] }],
      [{ type: 'bulletList', content: [{ type: 'listItem', content: [{ type: 'paragraph', content: [text('a')] }] }] }],
    ],
    [
      'an empty list gets an empty item',
      [{ type: 'orderedList' }],
      [{ type: 'orderedList', attrs: { start: 1 }, content: [{ type: 'listItem', content: [{ type: 'paragraph' }] }] }],
    ],
    [
      'a paragraph inside a paragraph gives its text',
      [{ type: 'paragraph', content: [text('a'), { type: 'paragraph', content: [text('b')] }] }],
      [{ type: 'paragraph', content: [text('ab')] }],
    ],
    [
      'marks are dropped in code',
      [{ type: 'codeBlock', content: [text('x', 'bold')] }],
      [{ type: 'codeBlock', attrs: { language: 'plaintext' }, content: [text('x')] }],
    ],
    [
      'a toggle without content is completed',
      [{ type: 'details', content: [{ type: 'detailsSummary', content: [text('S')] }] }],
      [
        {
          type: 'details',
          attrs: { open: false, level: 0 },
          content: [{ type: 'detailsSummary', content: [text('S')] }, { type: 'detailsContent', content: [{ type: 'paragraph' }] }],
        },
      ],
    ],
  ] as [string, BlockJson[], BlockJson[]][])('%s', (_name, input, expected) => {
    const f = written(input);
    expect(readBlocks(f)).toEqual(expected);
    const root = yXmlFragmentToProseMirrorRootNode(f, schema);
    expect(() => root.check()).not.toThrow();
  });
});

describe('stripIds', () => {
  it('removes ids at every depth and leaves the input alone', () => {
    const input: BlockJson[] = [
      {
        type: 'bulletList',
        attrs: { id: 'list000000' },
        content: [{ type: 'listItem', attrs: { id: 'item000000', blockColor: 'red' }, content: [{ type: 'paragraph', attrs: { id: 'para000000' } }] }],
      },
    ];
    const out = stripIds(input);
    expect(out).toEqual([
      { type: 'bulletList', attrs: {}, content: [{ type: 'listItem', attrs: { blockColor: 'red' }, content: [{ type: 'paragraph', attrs: {} }] }] },
    ]);
    expect(input[0].attrs!.id).toBe('list000000');
  });

  it("keeps a mention's id, which names the page it points at", () => {
    const input: BlockJson[] = [
      { type: 'paragraph', attrs: { id: 'para000000' }, content: [{ type: 'mention', attrs: { kind: 'page', id: 'page00000001', mentionId: 'm000000000' } }] },
    ];
    expect(stripIds(input)[0].content![0].attrs).toEqual({ kind: 'page', id: 'page00000001', mentionId: 'm000000000' });
  });
});

describe('scanContent', () => {
  const mention = (attrs: Record<string, unknown>): BlockJson => ({ type: 'mention', attrs });
  const para = (...content: BlockJson[]): BlockJson => ({ type: 'paragraph', content });

  it.each([
    [
      'two mentions and a page block of one page give one link',
      [para(mention({ kind: 'page', id: 'A' }), mention({ kind: 'page', id: 'A' })), { type: 'pageBlock', attrs: { pageId: 'A' } }],
      { links: ['A'] },
    ],
    [
      'links keep the first occurrence order, at any depth',
      [
        { type: 'callout', content: [{ type: 'pageBlock', attrs: { pageId: 'B' } }] },
        para(mention({ kind: 'page', id: 'A' }), mention({ kind: 'page', id: 'B' })),
      ],
      { links: ['B', 'A'] },
    ],
    ['a person mention is not a link', [para(mention({ kind: 'person', id: 'me' }))], {}],
    ['empty ids are ignored', [{ type: 'pageBlock', attrs: { pageId: '' } }, { type: 'database', attrs: { databaseId: '' } }], {}],
    [
      'a date mention with a reminder',
      [para(mention({ kind: 'date', id: '2026-01-01', reminderAt: 5, mentionId: 'm1', label: 'Jan 1' }))],
      { reminders: [{ id: 'm1', at: 5, label: 'Jan 1' }] },
    ],
    [
      'a reminder without a label',
      [para(mention({ kind: 'date', reminderAt: 5, mentionId: 'm1' }))],
      { reminders: [{ id: 'm1', at: 5, label: 'Reminder' }] },
    ],
    [
      'a reminder names the words of its block, spaces folded',
      [para({ type: 'text', text: 'Call  the hotel ' } as BlockJson, mention({ kind: 'date', reminderAt: 5, mentionId: 'm1', label: 'Remind: Today' }), { type: 'text', text: ' about it' } as BlockJson)],
      { reminders: [{ id: 'm1', at: 5, label: 'Remind: Today', context: 'Call the hotel about it' }] },
    ],
    [
      'a long block is cut to one line',
      [para({ type: 'text', text: 'x'.repeat(200) } as BlockJson, mention({ kind: 'date', reminderAt: 5, mentionId: 'm1', label: 'Remind: Today' }))],
      { reminders: [{ id: 'm1', at: 5, label: 'Remind: Today', context: `${'x'.repeat(79)}…` }] },
    ],
    ['reminderAt 0', [para(mention({ kind: 'date', reminderAt: 0, mentionId: 'm1' }))], {}],
    ['no mentionId', [para(mention({ kind: 'date', reminderAt: 7 }))], {}],
    ['a reminder time stored as text', [para(mention({ kind: 'date', reminderAt: '7', mentionId: 'm1' }))], {}],
    [
      'reminders are not de-duplicated',
      [para(mention({ kind: 'date', reminderAt: 1, mentionId: 'm' }), mention({ kind: 'date', reminderAt: 1, mentionId: 'm' }))],
      { reminders: [{ id: 'm', at: 1, label: 'Reminder' }, { id: 'm', at: 1, label: 'Reminder' }] },
    ],
    [
      'databases and synced blocks, de-duplicated',
      [
        { type: 'database', attrs: { databaseId: 'D' } },
        { type: 'columnList', content: [{ type: 'column', content: [{ type: 'database', attrs: { databaseId: 'D' } }, { type: 'syncedBlock', attrs: { syncedId: 'S' } }] }] },
        { type: 'syncedBlock', attrs: { syncedId: 'S' } },
      ],
      { databaseIds: ['D'], syncedIds: ['S'] },
    ],
  ] as [string, BlockJson[], Record<string, unknown>][])('%s', (_name, blocks, expected) => {
    expect(scanContent(written(blocks))).toEqual({ links: [], reminders: [], syncedIds: [], databaseIds: [], ...expected });
  });
});

describe('block texts and page text', () => {
  const text = (s: string): BlockJson => ({ type: 'text', text: s });
  const para = (...content: BlockJson[]): BlockJson => ({ type: 'paragraph', content });
  const item = (s: string): BlockJson => ({ type: 'listItem', content: [para(text(s))] });

  it.each([
    ['a mention joins its neighbours', para(text('a'), { type: 'mention', attrs: { kind: 'page', label: 'm' } }, text('b')), 'amb'],
    ['list items are lines', { type: 'bulletList', content: [item('x'), item('y')] }, 'x\ny'],
    ['inline math is its latex', para(text('f '), { type: 'inlineMath', attrs: { latex: 'x^2' } }), 'f x^2'],
    ['a hard break adds nothing', para(text('a'), { type: 'hardBreak' }, text('b')), 'ab'],
    ['block math', { type: 'blockMath', attrs: { latex: 'e=mc^2' } }, 'e=mc^2'],
    ['a bookmark with a title', { type: 'bookmark', attrs: { url: 'https://u', title: 'T' } }, 'T'],
    ['a bookmark without a title', { type: 'bookmark', attrs: { url: 'https://u' } }, 'https://u'],
    ['an embed with nothing', { type: 'embed' }, ''],
    ['media with an empty caption', { type: 'media', attrs: { caption: '', name: 'n.png' } }, ''],
    ['media without a caption', { type: 'media', attrs: { name: 'n.png' } }, 'n.png'],
    [
      'a toggle: summary and content on lines',
      { type: 'details', content: [{ type: 'detailsSummary', content: [text('S')] }, { type: 'detailsContent', content: [para(text('C'))] }] },
      'S\nC',
    ],
    ['a page block has no text', { type: 'pageBlock', attrs: { pageId: 'p' } }, ''],
  ] as [string, BlockJson, string][])('%s', (_name, block, expected) => {
    expect(blockTexts(written([block]))).toEqual([{ type: block.type, text: expected }]);
  });

  it('page text joins the non-empty block texts with line feeds', () => {
    const f = written([para(text('one')), { type: 'paragraph' }, { type: 'horizontalRule' }, para(text('two'))]);
    expect(pageText(f)).toBe('one\ntwo');
  });

  it('reads the fixture without surprises', () => {
    const lines = pageText(written(EVERY_BLOCK)).split('\n');
    expect(lines).toContain('plain bold');
    expect(lines).toContain('let a = 1;');
    expect(lines).toContain('Example');
  });
});

import { describe, expect, it } from 'vitest';
import { MARK_TYPE_NAMES, NODE_TYPE_NAMES, type BlockJson } from '../../editor/content/types';
import { EMPTY_CONTEXT } from './context';
import { escapeMarkdown, markdownBlocks, markdownPage, uriEncode } from './markdown';
import {
  cell, colour, marksIn, typesIn, details, fixedContext, h, highlight, li, link, media, mention, node, ol, p, t, table, task, tasks, th, tr, ul,
} from './testBlocks';

const ctx = fixedContext({
  pages: { known: { title: 'Road map', href: '../Plans/Road map 2.md' } },
  files: { 'local:abcdefgh12345678': 'files/abcdefgh-photo one.png' },
  databases: { db1: { name: 'Tasks', rows: [['Name', 'Notes'], ['Write', 'a|b'], ['Ship']], href: 'Tasks.csv' } },
  synced: { s1: [p('from the synced block')], loop: [p('outer'), node('syncedBlock', { syncedId: 'loop' })] },
});

const md = (...blocks: Parameters<typeof markdownBlocks>[0]) => markdownBlocks(blocks, ctx);

describe('text escaping', () => {
  it('puts a backslash before each special character', () => {
    expect(escapeMarkdown('\\ ` * _ [ ] # < > | plain ~ - +')).toBe('\\\\ \\` \\* \\_ \\[ \\] \\# \\< \\> \\| plain \\~ - +');
  });
});

const inlineCases: [string, BlockJson, string][] = [
    ['plain', p('a*b'), 'a\\*b'],
    ['code keeps its text inside a longer backtick fence', p(t('x*`y', 'code')), '``x*`y``'],
    ['bold', p(t('b', 'bold')), '**b**'],
    ['marks in a fixed order whatever the stored one, tags where a delimiter would touch another', p(t('x', 'underline', 'strike', 'italic', 'bold')), '~~*<strong><u>x</u></strong>*~~'],
    ['code inside bold', p(t('c', 'bold', 'code')), '**`c`**'],
    ['a link around the marks, href as stored', p(t('go', 'bold', link('https://e.com/a_b'))), '[**go**](https://e.com/a_b)'],
    ['colours are dropped', p(t('hue', colour('red'), highlight('blue'))), 'hue'],
    ['hard break', p('a', node('hardBreak'), 'b'), 'a  \nb'],
    ['page mention with an encoded href', p(mention('page', 'known', 'old label')), '[Road map](../Plans/Road%20map%202.md)'],
    ['mention of a missing page is its label', p(mention('page', 'gone', 'Lost_page')), 'Lost\\_page'],
    ['person mention', p(mention('person', 'u1', 'Ada')), '@Ada'],
    ['date mention', p(mention('date', '2026-01-02', 'Jan 2, 2026')), 'Jan 2, 2026'],
    ['a relative date mention is written as its full date', p(mention('date', '2026-01-02', 'Tomorrow')), 'January 2, 2026'],
    ['a reminder keeps its "Remind: " and gains its date and time', p(mention('date', '2026-01-02T15:10', 'Remind: Today 3:10 PM')), 'Remind: January 2, 2026 3:10 PM'],
    ['a date mention that cannot be read keeps its label', p(mention('date', 'soon', 'Today')), 'Today'],
    ['inline math', p(node('inlineMath', { latex: 'x^2' })), '$x^2$'],
    ['unknown inline node gives its text', p(node('sparkle', undefined, 'shine')), 'shine'],
];

describe('URI encoding', () => {
  it.each([
    ['../Road map 2.md', '../Road%20map%202.md'],
    ['C%23 notes.md', 'C%23%20notes.md'],
    ['100%25.md', '100%25.md'],
    ['#', '#'],
    ['naïve.md', 'na%C3%AFve.md'],
    ['bad\ud800.md', 'bad%EF%BF%BD.md'],
  ])('%j is written %j', (href, expected) => {
    expect(uriEncode(href)).toBe(expected);
  });
});

describe('inline content', () => {
  it.each(inlineCases)('%s', (_name, block, expected) => {
    expect(md(block)).toBe(expected);
  });
});

const blockCases: [string, BlockJson[], string][] = [
    ['paragraphs are joined with a blank line', [p('one'), p('two')], 'one\n\ntwo'],
    ['heading levels, 1 when absent', [h(2, 'Two'), node('heading', undefined, 'One')], '## Two\n\n# One'],
    ['bullet list: a further paragraph after a blank line, so it stays its own', [ul(li(p('a')), li(p('b'), p('more'), ul(li(p('deep')))))], '- a\n- b\n\n  more\n\n  - deep'],
    ['ordered list from its start', [ol(9, li(p('nine')), li(p('ten'), p('x')))], '9. nine\n10. ten\n\n    x'],
    ['ordered list starts at 1 when absent', [ol(undefined, li(p('a')))], '1. a'],
    ['task list', [tasks(task(true, p('done')), task(false, p('open'), p('note')))], '- [x] done\n- [ ] open\n\n  note'],
    ['block quote with an empty line', [node('blockquote', undefined, p('a'), p('b'))], '> a\n>\n> b'],
    ['callout with its icon', [node('callout', { icon: '🔥' }, p('hot'))], '> 🔥 hot'],
    ['callout without an icon', [node('callout', undefined, p('idea'))], '> 💡 idea'],
    ['code block with a language', [node('codeBlock', { language: 'ts' }, 'let a = 1;\nlet b = *2;')], '```ts\nlet a = 1;\nlet b = *2;\n```'],
    ['plaintext code has no language', [node('codeBlock', { language: 'plaintext' }, 'x')], '```\nx\n```'],
    ['code containing a fence gets four backticks', [node('codeBlock', undefined, 'a\n```\nb')], '````\na\n```\nb\n````'],
    ['horizontal rule', [node('horizontalRule')], '---'],
    ['toggle heading', [details(2, 'Sum', p('inside'))], '## Sum\ninside'],
    ['toggle list', [details(0, 'Sum', p('inside'), p('again'))], '- Sum\n  inside\n\n  again'],
    ['toggle without content', [node('details', { level: 0 }, node('detailsSummary', undefined, 'Only'))], '- Only'],
    ['stored image with its caption', [media({ kind: 'image', src: 'local:abcdefgh12345678', caption: 'A [cat]' })], '![A \\[cat\\]](files/abcdefgh-photo%20one.png)'],
    ['file labelled by its name', [media({ kind: 'file', src: 'https://e.com/r.pdf', name: 'r.pdf' })], '[r.pdf](https://e.com/r.pdf)'],
    ['video labelled by its kind', [media({ kind: 'video', src: 'https://e.com/v.mp4' })], '[video](https://e.com/v.mp4)'],
    ['media without a source', [media({ kind: 'image', src: null })], ''],
    ['bookmark with a title', [node('bookmark', { url: 'https://e.com', title: 'E_com' })], '[E\\_com](https://e.com)'],
    ['embed shows its url', [node('embed', { url: 'https://v.com/x' })], '[https\\://v.com/x](https://v.com/x)'],
    ['bookmark without a url', [node('bookmark', { url: null, title: 'x' })], ''],
    ['columns in turn', [node('columnList', undefined, node('column', undefined, p('left')), node('column', undefined, p('right')))], 'left\n\nright'],
    [
      'table: header, separator, padded rows, pipes escaped once',
      [table(tr(th(p('A')), th(p('B'))), tr(cell(p('a|b')), cell(p('x'), p('y'))), tr(cell(p('only'))))],
      '| A | B |\n| --- | --- |\n| a\\|b | x y |\n| only |  |',
    ],
    [
      'table cells flatten their blocks to one line',
      [table(tr(th(h(2, 'Head'))), tr(cell(ul(li(p('a')), li(p('b', node('hardBreak'), 'c'))))))],
      '| Head |\n| --- |\n| a b   c |',
    ],
    ['block math', [node('blockMath', { latex: '\\int x' })], '$$\n\\int x\n$$'],
    ['page block', [node('pageBlock', { pageId: 'known' })], '[Road map](../Plans/Road%20map%202.md)'],
    ['page block of a missing page', [node('pageBlock', { pageId: 'gone' })], ''],
    [
      'database with its table',
      [node('database', { databaseId: 'db1', viewSet: 'main' })],
      '**[Tasks](Tasks.csv)**\n\n| Name | Notes |\n| --- | --- |\n| Write | a\\|b |\n| Ship |  |',
    ],
    ['missing database', [node('database', { databaseId: 'nope' })], ''],
    ['synced block', [node('syncedBlock', { syncedId: 's1' })], 'from the synced block'],
    ['a synced block inside itself is written once', [node('syncedBlock', { syncedId: 'loop' })], 'outer'],
    ['toc, breadcrumb and buttons give nothing', [node('toc'), node('breadcrumb'), node('buttonBlock', { label: 'Go' }), p('end')], 'end'],
    ['unknown blocks give their content', [node('mystery', undefined, p('kept'))], 'kept'],
    ['an unknown leaf gives nothing', [node('mystery')], ''],
];

describe('blocks', () => {
  it.each(blockCases)('%s', (_name, blocks, expected) => {
    expect(md(...blocks)).toBe(expected);
  });

  it('the cases use every node and mark of the schema', () => {
    const all = [...inlineCases.map((c) => [c[1]]), ...blockCases.map((c) => c[1])].flat();
    expect(new Set(NODE_TYPE_NAMES.filter((n) => !typesIn(all).has(n)))).toEqual(new Set());
    expect(new Set(MARK_TYPE_NAMES.filter((m) => !marksIn(all).has(m)))).toEqual(new Set());
  });

  it('writes the database name in bold without a link when it has none, "Untitled" when empty', () => {
    const local = fixedContext({ databases: { d: { name: '', rows: [['Name']] } } });
    expect(markdownBlocks([node('database', { databaseId: 'd' })], local)).toBe('**Untitled**\n\n| Name |\n| --- |');
  });

  it('never throws on damaged blocks', () => {
    const damaged = [
      { type: 'paragraph', content: [null, 3, { type: 'text' }, { type: 'text', text: 'ok', marks: [null, { type: 'link' }] }] },
      { type: 'heading', attrs: { level: 'big' }, content: 'nope' },
      { type: 'orderedList', attrs: { start: 'x' }, content: [{ type: 'listItem' }] },
      { type: 'table', content: [{ type: 'tableRow' }] },
      { type: 'media', attrs: { src: 42 } },
      7,
    ] as unknown as Parameters<typeof markdownBlocks>[0];
    expect(markdownBlocks(damaged, EMPTY_CONTEXT)).toBe('ok\n\n# \n\n1.');
  });
});

describe('a whole page', () => {
  it('has the escaped title, the row properties and a final line feed; long gaps shrink', () => {
    const out = markdownPage(
      { title: '#1 plan', props: [{ name: 'Status', value: 'Done' }, { name: 'Due', value: '2026-01-02' }], blocks: [node('codeBlock', undefined, 'a\n\n\n\nb')] },
      EMPTY_CONTEXT,
    );
    expect(out).toBe('# \\#1 plan\n\nStatus: Done  \nDue: 2026-01-02\n\n```\na\n\nb\n```\n');
  });

  it('is "Untitled" without a title and ends after the heading when empty', () => {
    expect(markdownPage({ title: '', blocks: [] }, EMPTY_CONTEXT)).toBe('# Untitled\n');
  });
});

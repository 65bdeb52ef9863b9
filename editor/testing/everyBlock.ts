import type { BlockJson, MarkJson } from '../content/types';

// Block JSON that uses every node type and mark of the schema, valid for it.
// Tests share it so that a new type must show up in every round trip.

const t = (text: string, ...marks: MarkJson[]): BlockJson =>
  marks.length ? { type: 'text', text, marks } : { type: 'text', text };
const p = (...content: BlockJson[]): BlockJson => (content.length ? { type: 'paragraph', content } : { type: 'paragraph' });

export const EVERY_BLOCK: BlockJson[] = [
  p(),
  { type: 'paragraph', attrs: { id: 'p1aaaaaaaa', blockColor: 'blue' }, content: [t('plain '), t('bold', { type: 'bold' })] },
  {
    type: 'paragraph',
    content: [
      t('i', { type: 'italic' }),
      t('u', { type: 'underline' }),
      t('s', { type: 'strike' }),
      t('c', { type: 'code' }),
      t('l', { type: 'bold' }, { type: 'link', attrs: { href: 'https://example.com', target: '_blank' } }),
      t('tc', { type: 'textColor', attrs: { color: 'red' } }),
      t('bg', { type: 'bgColor', attrs: { color: 'yellow' } }),
      { type: 'hardBreak' },
      t('x'),
      { type: 'mention', attrs: { kind: 'page', id: 'page00000001', label: 'Other', mentionId: 'm000000001' } },
      {
        type: 'mention',
        attrs: { kind: 'date', id: '2026-03-14', label: 'March 14', mentionId: 'm000000002', hasTime: true, reminderAt: 1773500000000 },
      },
      { type: 'inlineMath', attrs: { latex: 'x^2' } },
    ],
  },
  { type: 'heading', attrs: { level: 2, id: 'h1aaaaaaaa' }, content: [t('Heading')] },
  { type: 'blockquote', content: [p(t('quoted'))] },
  { type: 'bulletList', content: [{ type: 'listItem', attrs: { blockColor: 'gray_background' }, content: [p(t('b1'))] }] },
  {
    type: 'orderedList',
    attrs: { start: 3, type: 'a' },
    content: [{ type: 'listItem', content: [p(t('o1')), { type: 'bulletList', content: [{ type: 'listItem', content: [p(t('nested'))] }] }] }],
  },
  {
    type: 'taskList',
    content: [
      { type: 'taskItem', attrs: { checked: true }, content: [p(t('done'))] },
      { type: 'taskItem', attrs: { checked: false }, content: [p(t('todo'))] },
    ],
  },
  { type: 'codeBlock', attrs: { language: 'typescript' }, content: [t('let a = 1;\nlet b = 2;')] },
  { type: 'horizontalRule' },
  {
    type: 'details',
    attrs: { open: true, level: 2 },
    content: [
      { type: 'detailsSummary', content: [t('Toggle')] },
      { type: 'detailsContent', content: [p(t('inside'))] },
    ],
  },
  { type: 'callout', attrs: { icon: '🔥', blockColor: 'red_background' }, content: [p(t('careful'))] },
  { type: 'media', attrs: { kind: 'image', src: 'local:abcdefghijklmnop', name: 'a.png', size: 1234, caption: 'cap', width: 320 } },
  { type: 'bookmark', attrs: { url: 'https://example.com', title: 'Example', description: 'd' } },
  { type: 'embed', attrs: { url: 'https://www.youtube.com/watch?v=abcdefg', provider: 'YouTube', height: 400 } },
  {
    type: 'columnList',
    content: [
      { type: 'column', attrs: { width: 2 }, content: [p(t('left'))] },
      { type: 'column', content: [p(t('right'))] },
    ],
  },
  { type: 'toc' },
  { type: 'breadcrumb' },
  { type: 'pageBlock', attrs: { pageId: 'page00000002', kind: 'child' } },
  { type: 'database', attrs: { databaseId: 'db0000000001', viewSet: 'main' } },
  { type: 'syncedBlock', attrs: { syncedId: 'sync00000001' } },
  { type: 'buttonBlock', attrs: { label: 'Go', action: 'openUrl', template: '[]', url: 'https://example.com' } },
  {
    type: 'table',
    content: [
      {
        type: 'tableRow',
        content: [
          { type: 'tableHeader', attrs: { colwidth: [120] }, content: [p(t('h'))] },
          { type: 'tableHeader', attrs: { align: 'center' }, content: [p()] },
        ],
      },
      {
        type: 'tableRow',
        content: [
          { type: 'tableCell', attrs: { colspan: 2, colwidth: [120, 80] }, content: [p(t('cell'))] },
        ],
      },
    ],
  },
  { type: 'blockMath', attrs: { latex: '\\int x' } },
  p(),
];

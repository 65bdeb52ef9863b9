// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import type { BlockJson } from '../content/types';
import { cleanHtml, htmlToBlocks, looksLikeMarkdown, markdownToHtml, sanitizeHtml } from './convert';

/** Block types with their text, for short comparisons. */
const shape = (blocks: readonly BlockJson[]): unknown[] =>
  blocks.map((b) => (b.type === 'text' ? [b.text, (b.marks ?? []).map((m) => m.type)] : [b.type, ...shape(b.content ?? [])]));

describe('sanitising', () => {
  it('drops dangerous elements and handlers but keeps data attributes', () => {
    const out = sanitizeHtml('<p data-type="callout" onclick="x()">a</p><img src="x.png" onerror="steal()" srcset="a 1x"><iframe src="https://e"></iframe><script>1</script><form><input></form>');
    expect(out).toContain('data-type="callout"');
    expect(out).toContain('<img src="x.png">');
    for (const gone of ['onclick', 'onerror', 'srcset', 'iframe', 'script', 'form', 'input']) expect(out).not.toContain(gone);
  });
});

describe('cleaning pasted HTML', () => {
  it('unwraps the Google Docs <b> of normal weight and keeps the styled spans’ formatting', () => {
    const html =
      '<meta charset="utf-8"><b style="font-weight:normal;" id="docs-internal-guid-1234"><p><span style="font-weight: 700">Bold</span><span style="font-style:italic">It</span>' +
      '<span style="text-decoration: underline line-through">Both</span><span>plain</span></p></b>';
    const blocks = htmlToBlocks(html);
    expect(shape(blocks)).toEqual([['paragraph', ['Bold', ['bold']], ['It', ['italic']], ['Both', ['underline', 'strike']], ['plain', []]]]);
  });

  const wordList = (markers: string[]) =>
    '<html xmlns:o="urn:schemas-microsoft-com:office:office"><body><!--[if gte mso 9]><xml>junk</xml><![endif]-->' +
    markers.map((m, i) => `<p class="MsoListParagraph" style="mso-list:l0 level1 lfo1"><span style="mso-list:Ignore">${m}<span>&nbsp;</span></span>Item ${i + 1}<o:p></o:p></p>`).join('') +
    '<p class="MsoNormal">After</p></body></html>';

  it.each([
    [['1.', '2.', '3.'], 'orderedList'],
    [['a)', 'b)'], 'orderedList'],
    [['iv.', 'v.'], 'orderedList'],
    [['·', '·'], 'bulletList'],
  ])('turns Word list paragraphs marked %j into one %s', (markers, type) => {
    const blocks = htmlToBlocks(wordList(markers));
    expect(blocks.map((b) => b.type)).toEqual([type, 'paragraph']);
    expect(blocks[0].content).toHaveLength(markers.length);
    expect(shape(blocks[0].content!.slice(0, 1))).toEqual([['listItem', ['paragraph', ['Item 1', []]]]]);
    expect(cleanHtml(wordList(markers))).not.toMatch(/junk|o:p|mso-list:Ignore/);
  });

  it('keeps an image without its handler and drops an iframe, and reads an empty paragraph as nothing', () => {
    expect(cleanHtml('<img src="https://example.com/a.png" onerror="alert(1)"><iframe src="https://x"></iframe>')).toBe('<img src="https://example.com/a.png">');
    expect(shape(htmlToBlocks('<p></p><p>a</p>'))).toEqual([['paragraph', ['a', []]]]);
  });

  it.each([
    ['a list', '<ul><li><ul><li>x</li></ul></li></ul>', '<ul><li><p></p><ul><li>x</li></ul></li></ul>'],
    ['code', '<ol><li>\n<pre><code>x</code></pre></li></ol>', '<ol><li>\n<p></p><pre><code>x</code></pre></li></ol>'],
    ['text', '<ul><li>t<ul><li>x</li></ul></li></ul>', '<ul><li>t<ul><li>x</li></ul></li></ul>'],
  ])('gives an item that opens with %s a paragraph first, so the paste keeps it in the item', (_name, html, cleaned) => {
    expect(cleanHtml(html)).toBe(cleaned);
  });
});

describe('recognising Markdown', () => {
  it.each([
    ['# Title', false], // one test, one line
    ['# Title\n- item', true],
    ['hello\nworld', false],
    ['**bold** and [a link](https://example.com)', true],
    ['see [this](https://example.com)\nthen', true],
    ['| a | b |\n', true],
    ['---\n', true],
    ['- [x] done', true], // bullet and to-do
    ['ab', false],
    ['1) first\n2) second', true],
    ['plain words only', false],
  ])('%j is Markdown: %s', (text, want) => {
    expect(looksLikeMarkdown(text)).toBe(want);
  });
});

describe('Markdown to blocks', () => {
  it('makes a heading and a bulleted list, and a list of open to-dos a to-do list', () => {
    expect(shape(htmlToBlocks(markdownToHtml('# Plan\n- milk')))).toEqual([
      ['heading', ['Plan', []]],
      ['bulletList', ['listItem', ['paragraph', ['milk', []]]]],
    ]);
    const todos = htmlToBlocks(markdownToHtml('- [ ] one\n- [ ] two'));
    expect(todos.map((b) => b.type)).toEqual(['taskList']);
    expect(todos[0].content!.map((item) => [item.type, item.attrs?.checked])).toEqual([
      ['taskItem', false],
      ['taskItem', false],
    ]);
  });

  it('keeps a list mixing a ticked to-do and a plain item a bulleted list, without checkboxes', () => {
    const html = markdownToHtml('- [x] done\n- plain');
    expect(html).not.toContain('<input');
    expect(htmlToBlocks(html).map((b) => b.type)).toEqual(['bulletList']);
  });

  it('does not turn single line feeds into breaks, and sanitises what the Markdown held', () => {
    expect(markdownToHtml('one\ntwo')).not.toContain('<br');
    const html = markdownToHtml('hi <img src=x onerror="alert(1)"> <script>alert(2)</script>');
    expect(html).not.toMatch(/onerror|<script/);
    expect(markdownToHtml('')).toBe('');
  });
});

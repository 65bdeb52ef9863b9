import { describe, expect, it } from 'vitest';
import type { BlockJson } from '../../editor/content/types';
import { EMPTY_CONTEXT } from './context';
import { escapeHtml, htmlBlocks, htmlPage, screenHref, screenMediaSrc } from './html';
import {
  cell, colour, details, fixedContext, h, highlight, li, link, media, mention, node, ol, p, t, table, task, tasks, th, tr, ul,
} from './testBlocks';

const ctx = fixedContext({
  pages: { known: { title: 'Road <map>', href: '../Road map.html' } },
  files: { 'local:abcdefgh12345678': 'files/abcdefgh-a.png' },
  databases: { db1: { name: 'Tasks & co', rows: [['Name', 'Notes'], ['<b>x</b>']], href: 'Tasks.csv' } },
  synced: { s1: [p('synced')] },
});
const html = (...blocks: BlockJson[]) => htmlBlocks(blocks, ctx);

describe('escaping and screening', () => {
  it('escapes the four characters', () => {
    expect(escapeHtml(`a & b < c > d " e ' f`)).toBe(`a &amp; b &lt; c &gt; d &quot; e ' f`);
  });

  it.each([
    ['https://e.com/x', 'https://e.com/x'],
    ['  HTTP://E.COM  ', 'HTTP://E.COM'],
    ['mailto:a@b.c', 'mailto:a@b.c'],
    ['tel:+123', 'tel:+123'],
    ['#part', '#part'],
    ['/root', '/root'],
    ['./here.html', './here.html'],
    ['../up/There 2.html', '../up/There 2.html'],
    ['page.html', 'page.html'],
    ['javascript:alert(1)', '#'],
    [' JavaScript:alert(1)', '#'],
    ['java\tscript:alert(1)', '#'],
    ['data:text/html,<script>x</script>', '#'],
    ['vbscript:x', '#'],
    ['ftp://e.com', '#'],
    ['local:abc', '#'],
  ])('link %j is written as %j', (href, expected) => {
    expect(screenHref(href)).toBe(expected);
  });

  it.each([
    ['local:abc', 'image', 'local:abc'],
    ['blob:https://app/1', 'video', 'blob:https://app/1'],
    ['data:image/png;base64,AAA', 'image', 'data:image/png;base64,AAA'],
    ['data:image/svg+xml;base64,AAA', 'image', '#'],
    ['data:image/png;base64,AAA', 'file', '#'],
    ['javascript:x', 'file', '#'],
  ])('media source %j (%s) is written as %j', (src, kind, expected) => {
    expect(screenMediaSrc(src, kind)).toBe(expected);
  });
});

describe('inline content', () => {
  it.each([
    ['text is escaped', p('a<b>&"'), '<p>a&lt;b&gt;&amp;&quot;</p>'],
    ['marks wrap in stored order', p(t('x', 'italic', 'bold')), '<p><strong><em>x</em></strong></p>'],
    ['underline, strike, code', p(t('x', 'underline', 'strike', 'code')), '<p><code><s><u>x</u></s></code></p>'],
    ['colours become classes', p(t('x', colour('red'), highlight('blue'))), '<p><mark class="bg-blue"><span class="c-red">x</span></mark></p>'],
    ['an unknown colour is dropped', p(t('x', colour('red" onclick="x'))), '<p>x</p>'],
    ['a safe link', p(t('go', link('https://e.com/?a=1&b=2'))), '<p><a href="https://e.com/?a=1&amp;b=2">go</a></p>'],
    ['a script link becomes "#"', p(t('go', link('javascript:alert(1)'))), '<p><a href="#">go</a></p>'],
    ['a data link becomes "#"', p(t('go', link('data:text/html,x'))), '<p><a href="#">go</a></p>'],
    ['hard break', p('a', node('hardBreak'), 'b'), '<p>a<br>b</p>'],
    ['page mention', p(mention('page', 'known', 'old')), '<p><a class="mention" href="../Road map.html">Road &lt;map&gt;</a></p>'],
    ['missing page mention is its label', p(mention('page', 'gone', '<Lost>')), '<p>&lt;Lost&gt;</p>'],
    ['person mention', p(mention('person', 'u', 'Ada')), '<p><span class="mention">@Ada</span></p>'],
    ['date mention', p(mention('date', 'd', 'Jan 2')), '<p><span class="mention">Jan 2</span></p>'],
    ['inline math', p(node('inlineMath', { latex: 'a<b' })), '<p><code class="math">a&lt;b</code></p>'],
  ])('%s', (_name, block, expected) => {
    expect(html(block)).toBe(expected);
  });
});

describe('blocks', () => {
  it.each([
    ['heading with a block colour', [node('heading', { level: 2, blockColor: 'red_background' }, 'H')], '<h2 class="block-red_background">H</h2>'],
    ['heading level 1 when out of range', [h(7, 'H')], '<h1>H</h1>'],
    ['paragraph with a bad block colour', [node('paragraph', { blockColor: '"><script>' }, 'x')], '<p>x</p>'],
    ['bullet list', [ul(li(p('a')), li(p('b')))], '<ul><li><p>a</p></li><li><p>b</p></li></ul>'],
    ['ordered list', [ol(3, li(p('c')))], '<ol start="3"><li><p>c</p></li></ol>'],
    ['ordered list from 1', [ol(undefined, li(p('a')))], '<ol start="1"><li><p>a</p></li></ol>'],
    ['task list', [tasks(task(true, p('done')), task(false, p('open')))], '<ul class="tasks"><li><input type="checkbox" disabled checked> <p>done</p></li><li><input type="checkbox" disabled> <p>open</p></li></ul>'],
    ['quote', [node('blockquote', undefined, p('q'))], '<blockquote><p>q</p></blockquote>'],
    ['callout', [node('callout', undefined, p('i'))], '<aside class="callout"><span class="callout-icon">💡</span><div><p>i</p></div></aside>'],
    ['code without its language', [node('codeBlock', { language: 'ts' }, '<a> & b')], '<pre><code>&lt;a&gt; &amp; b</code></pre>'],
    ['rule', [node('horizontalRule')], '<hr>'],
    ['toggle heading', [details(3, 'S', p('c'))], '<details open><summary><h3>S</h3></summary><p>c</p></details>'],
    ['toggle list', [details(0, 'S', p('c'))], '<details open><summary>S</summary><p>c</p></details>'],
    ['image with caption', [media({ kind: 'image', src: 'local:abcdefgh12345678', caption: 'Cap"' })], '<figure><img src="files/abcdefgh-a.png" alt="Cap&quot;"><figcaption>Cap&quot;</figcaption></figure>'],
    ['video', [media({ kind: 'video', src: 'https://e.com/v.mp4' })], '<figure><video controls src="https://e.com/v.mp4"></video></figure>'],
    ['audio', [media({ kind: 'audio', src: 'https://e.com/a.mp3' })], '<figure><audio controls src="https://e.com/a.mp3"></audio></figure>'],
    ['file without a name', [media({ kind: 'file', src: 'javascript:alert(1)' })], '<figure><a href="#">File</a></figure>'],
    ['media without a source', [media({ kind: 'image' })], ''],
    ['bookmark', [node('bookmark', { url: 'https://e.com', title: 'E & co' })], '<p class="bookmark"><a href="https://e.com">E &amp; co</a></p>'],
    ['embed with a script address', [node('embed', { url: 'javascript:x' })], '<p class="bookmark"><a href="#">javascript:x</a></p>'],
    ['columns', [node('columnList', undefined, node('column', undefined, p('l')), node('column', undefined, p('r')))], '<div class="columns"><div class="column"><p>l</p></div><div class="column"><p>r</p></div></div>'],
    ['table', [table(tr(th(p('A'))), tr(cell(p('a'))))], '<table><tr><th><p>A</p></th></tr><tr><td><p>a</p></td></tr></table>'],
    ['block math', [node('blockMath', { latex: '<x>' })], '<pre class="math">&lt;x&gt;</pre>'],
    ['page block', [node('pageBlock', { pageId: 'known' })], '<p class="page-link">📄 <a href="../Road map.html">Road &lt;map&gt;</a></p>'],
    ['missing page block', [node('pageBlock', { pageId: 'gone' })], ''],
    [
      'database padded to the header',
      [node('database', { databaseId: 'db1' })],
      '<section class="database"><h3><a href="Tasks.csv">Tasks &amp; co</a></h3><table><thead><tr><th>Name</th><th>Notes</th></tr></thead><tbody><tr><td>&lt;b&gt;x&lt;/b&gt;</td><td></td></tr></tbody></table></section>',
    ],
    ['synced', [node('syncedBlock', { syncedId: 's1' })], '<p>synced</p>'],
    ['nothing for toc, breadcrumb, button', [node('toc'), node('breadcrumb'), node('buttonBlock')], ''],
    ['unknown block keeps its content', [node('mystery', undefined, p('k'))], '<p>k</p>'],
  ])('%s', (_name, blocks, expected) => {
    expect(html(...blocks)).toBe(expected);
  });
});

describe('a whole page', () => {
  it('is a complete document with icon, title, properties and blocks', () => {
    const out = htmlPage({ title: 'A <b>', icon: '🌱', props: [{ name: 'Status', value: '<Done>' }], blocks: [p('x')] }, EMPTY_CONTEXT);
    expect(out.startsWith('<!doctype html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n')).toBe(true);
    expect(out).toContain('<meta name="viewport" content="width=device-width,initial-scale=1">');
    expect(out).toContain('<title>A &lt;b&gt;</title>');
    expect(out).toContain('<h1>🌱 A &lt;b&gt;</h1>\n<table class="props"><tr><td>Status</td><td>&lt;Done&gt;</td></tr></table>\n<p>x</p>\n</article>');
    expect(out).toMatch(/\.c-red,\.block-red\{color:#d44c47\}/);
    expect(out).toMatch(/\.bg-red,\.block-red_background\{background:#fdebec\}/);
    expect(out).toContain('@media print');
  });

  it('says "Untitled" without a title and has no property table without properties', () => {
    const out = htmlPage({ title: '', blocks: [] }, EMPTY_CONTEXT);
    expect(out).toContain('<title>Untitled</title>');
    expect(out).toContain('<h1>Untitled</h1>');
    expect(out).not.toContain('class="props"');
  });
});

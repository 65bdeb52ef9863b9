// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';
import { DOMParser as PmParser, DOMSerializer, type Node as PmNode } from 'prosemirror-model';
import { schema } from './schema';
import { EVERY_BLOCK } from '../testing/everyBlock';

function toHTML(node: PmNode): string {
  const box = document.createElement('div');
  box.append(DOMSerializer.fromSchema(schema).serializeFragment(node.content));
  return box.innerHTML;
}

function parse(html: string): PmNode {
  const box = document.createElement('div');
  box.innerHTML = html;
  return PmParser.fromSchema(schema).parse(box);
}

function blocks(html: string): unknown[] {
  return (parse(html).toJSON() as { content: unknown[] }).content;
}

describe('the HTML form', () => {
  it('every block and mark survives HTML → schema document → HTML', () => {
    const doc = schema.nodeFromJSON({ type: 'doc', content: EVERY_BLOCK });
    const html = toHTML(doc);
    const back = parse(html);
    expect(back.toJSON()).toEqual(doc.toJSON());
    expect(toHTML(back)).toBe(html);
  });

  it.each([
    ['h4 to h6 are text, not headings', '<h4>four</h4><h6>six</h6>', ['paragraph', 'paragraph']],
    ['an aside is a callout', '<aside><p>note</p></aside>', ['callout']],
    ['a mark element is a yellow highlight', '<p><mark>hi</mark></p>', ['paragraph']],
    ['a web image is a media block', '<img src="https://example.com/a.png" alt="A cat">', ['media']],
    ['an image with a script address is dropped', '<img src="javascript:alert(1)">', ['paragraph']],
  ])('%s', (_name, html, types) => {
    expect(blocks(html).map((b) => (b as { type: string }).type)).toEqual(types);
  });

  it('a refused link address parses as plain text; an allowed one as a link', () => {
    const bad = parse('<p><a href="javascript:alert(1)">x</a></p>').firstChild!.firstChild!;
    expect(bad.marks).toEqual([]);
    const good = parse('<p><a href="mailto:a@b.c">x</a></p>').firstChild!.firstChild!;
    expect(good.marks[0].attrs.href).toBe('mailto:a@b.c');
  });

  it('a link mark with a refused address renders with an empty href', () => {
    const doc = schema.node('doc', null, [
      schema.node('paragraph', null, [schema.text('x', [schema.marks.link.create({ href: 'javascript:alert(1)' })])]),
    ]);
    expect(toHTML(doc)).toContain('href=""');
  });

  it.each([
    ['<p><b style="font-weight: normal">x</b></p>', []],
    ['<p><b>x</b></p>', ['bold']],
    ['<p><span style="font-weight: 600">x</span></p>', ['bold']],
    ['<p><span style="font-weight: 400">x</span></p>', []],
    ['<p><i>x</i></p>', ['italic']],
    ['<p><span style="font-style: italic">x</span></p>', ['italic']],
    ['<p><span style="text-decoration: underline">x</span></p>', ['underline']],
    ['<p><del>x</del></p>', ['strike']],
    ['<p><span style="text-decoration: line-through">x</span></p>', ['strike']],
    ['<p><span data-color="red">x</span></p>', ['textColor']],
    ['<p><span data-color="chartreuse">x</span></p>', []],
    ['<p><span data-bg="blue" class="bg-mark">x</span></p>', ['bgColor']],
    ['<p><code><b>x</b></code></p>', ['code']],
  ])('marks of %s', (html, marks) => {
    const text = parse(html).firstChild!.firstChild!;
    expect(text.marks.map((m) => m.type.name)).toEqual(marks);
  });

  it.each([
    ['<ul data-type="taskList"><li data-type="taskItem" data-checked=""><div><p>a</p></div></li></ul>', true],
    ['<ul data-type="taskList"><li data-type="taskItem" data-checked="true"><p>a</p></li></ul>', true],
    ['<ul data-type="taskList"><li data-type="taskItem" data-checked="false"><p>a</p></li></ul>', false],
  ])('to-do tick of %s', (html, checked) => {
    expect(parse(html).firstChild!.firstChild!.attrs.checked).toBe(checked);
  });

  it.each([
    ['<ol start="3"><li><p>a</p></li></ol>', { start: 3, type: null }],
    ['<ol type="a"><li><p>a</p></li></ol>', { start: 1, type: 'a' }],
    ['<ol style="list-style-type: lower-roman"><li><p>a</p></li></ol>', { start: 1, type: 'lower-roman' }],
    ['<ol><li style="list-style-type: upper-alpha"><p>a</p></li></ol>', { start: 1, type: 'upper-alpha' }],
  ])('ordered list attributes of %s', (html, attrs) => {
    expect(parse(html).firstChild!.attrs).toMatchObject(attrs);
  });

  it('writes start only when not 1 and type only when set', () => {
    const doc = schema.nodeFromJSON({ type: 'doc', content: [{ type: 'orderedList', content: [{ type: 'listItem', content: [{ type: 'paragraph' }] }] }] });
    expect(toHTML(doc)).toMatch(/^<ol>/);
  });

  it('reads a code block language from the inner element class', () => {
    expect(parse('<pre><code class="language-rust">fn</code></pre>').firstChild!.attrs.language).toBe('rust');
    expect(parse('<pre>plain</pre>').firstChild!.attrs.language).toBe('plaintext');
  });

  it('reads table cell widths from colwidth or the matching col', () => {
    const t = parse('<table><colgroup><col width="120"><col width="90"></colgroup><tbody><tr><td>a</td><td style="text-align: center">b</td></tr></tbody></table>');
    const row = t.firstChild!.firstChild!;
    expect(row.child(0).attrs.colwidth).toEqual([120]);
    expect(row.child(1).attrs).toMatchObject({ colwidth: [90], align: 'center' });
    const spans = parse('<table><tr><td colspan="2" colwidth="100,50">a</td></tr></table>');
    expect(spans.firstChild!.firstChild!.firstChild!.attrs).toMatchObject({ colspan: 2, colwidth: [100, 50] });
  });

  it('encodes own attributes as lower-case data attributes and reads numbers back as numbers', () => {
    const doc = schema.nodeFromJSON({
      type: 'doc',
      content: [
        { type: 'syncedBlock', attrs: { syncedId: 'abc' } },
        { type: 'embed', attrs: { url: 'https://x.example', height: 300 } },
        { type: 'paragraph', content: [{ type: 'mention', attrs: { kind: 'date', id: '2026-01-02', label: 'Jan 2', reminderAt: 99, hasTime: true } }] },
      ],
    });
    const html = toHTML(doc);
    expect(html).toContain('data-syncedid="abc"');
    expect(html).toContain('data-hastime="true"');
    expect(html).toContain('data-reminderat="99"');
    expect(html).toContain('@Jan 2');
    const back = parse(html);
    expect(back.child(1).attrs.height).toBe(300);
    expect(back.child(2).firstChild!.attrs).toMatchObject({ reminderAt: 99, hasTime: true });
  });

  it('gives the mention its "@" in plain text and page mentions no "@" in HTML', () => {
    const mention = schema.nodes.mention.create({ kind: 'page', id: 'p', label: 'Plans' });
    const doc = schema.node('doc', null, [schema.node('paragraph', null, [mention])]);
    expect(toHTML(doc)).toContain('>Plans</span>');
    expect(doc.textBetween(0, doc.content.size, '\n', (n) => (n.type.spec.leafText ? n.type.spec.leafText(n) : ''))).toBe('@Plans');
  });

  it('drops a block colour that is not a colour name', () => {
    expect(parse('<p data-block-color="hotpink">x</p>').firstChild!.attrs.blockColor).toBeNull();
    expect(parse('<p data-block-color="red_background">x</p>').firstChild!.attrs.blockColor).toBe('red_background');
  });
});

// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import type { BlockJson } from '../../editor/content/types';
import { htmlToBlocks, markdownToHtml } from '../../editor/paste/convert';
import { EMPTY_CONTEXT } from './context';
import { markdownBlocks } from './markdown';

const read = (markdown: string) => htmlToBlocks(markdownToHtml(markdown));
const write = (blocks: readonly BlockJson[]) => markdownBlocks(blocks, EMPTY_CONTEXT);

// The block tree as one line: types, with text in quotes and marks after a slash.
function shape(nodes: readonly BlockJson[]): string {
  return nodes
    .map((n) => {
      if (n.type === 'text') {
        const marks = (n.marks ?? []).map((m) => (m.type === 'link' ? `link=${String(m.attrs?.href)}` : m.type));
        return JSON.stringify(n.text) + (marks.length > 0 ? `/${marks.join('+')}` : '');
      }
      const kids = Array.isArray(n.content) ? shape(n.content) : '';
      return kids === '' ? n.type : `${n.type}(${kids})`;
    })
    .join(' ');
}

// Each row: what the user wrote, and the blocks it must read as (before and after a round trip).
const cases: [string, string, string][] = [
  ['an item that opens with a list', '- - foo', 'bulletList(listItem(paragraph bulletList(listItem(paragraph("foo")))))'],
  ['an item that opens with a code block', '- ```\n  code\n  ```\n- b', 'bulletList(listItem(paragraph codeBlock("code")) listItem(paragraph("b")))'],
  ['an item with a paragraph then code', '1. a\n\n   ```js\n   x = 1\n   ```', 'orderedList(listItem(paragraph("a") codeBlock("x = 1")))'],
  ['a code block keeps its lines exactly', '```\nx\n\n  y\n```', 'codeBlock("x\\n\\n  y")'],
  ['an empty code block', '```\n```', 'codeBlock'],
  ['code holding fences', '````\n```\n````', 'codeBlock("```")'],
  ['text like an ordered list', '1\\. x', 'paragraph("1. x")'],
  ['text like a bullet', '\\- x', 'paragraph("- x")'],
  ['text like a rule', '\\---', 'paragraph("---")'],
  ['text like a strike', '\\~~x~~', 'paragraph("~~x~~")'],
  ['"!" then a link', '\\![a](/u)', 'paragraph("!" "a"/link=/u)'],
  ['text like an image', '!\\[a\\](/u)', 'paragraph("![a](/u)")'],
  ['text holding entities', '&amp;lt;b&amp;gt; &amp;#35; AT&T', 'paragraph("&lt;b&gt; &#35; AT&T")'],
  ['text like a heading underline after a break', 'a\\\n\\===', 'paragraph("a" hardBreak "===")'],
  ['text like a list after a break', 'a\\\n\\+ b', 'paragraph("a" hardBreak "+ b")'],
  ['bare addresses stay text', 'see http\\://a.com, www\\.b.org and me\\@c.net', 'paragraph("see http://a.com, www.b.org and me@c.net")'],
  ['"!" before a link', 'Hi\\![x](/u)', 'paragraph("Hi!" "x"/link=/u)'],
  ['inline code holding backticks', '`` a`b `` and ` `` `', 'paragraph("a`b"/code " and " "``"/code)'],
  ['inline code starting with a backtick', '`` `a ``', 'paragraph("`a"/code)'],
  ['inline code keeps its inner and leading spaces', 'x `a   b` and ` c` y', 'paragraph("x " "a   b"/code " and " " c"/code " y")'],
  ['inline code ending in a space at the end of a paragraph', 'x `a `', 'paragraph("x " "a "/code)'],
  ['inline code of spaces only', 'x ` ` and `  `', 'paragraph("x " " "/code " and " "  "/code)'],
  ['inline code over lines reads them as spaces', '`a\nb`', 'paragraph("a b"/code)'],
  ['italic inside a word', 'foo*bar*baz', 'paragraph("foo" "bar"/italic "baz")'],
  ['bold and italic side by side', '**a***b* c', 'paragraph("a"/bold "b"/italic " c")'],
  ['italic over bold', '*a **b** c*', 'paragraph("a "/italic "b"/bold+italic " c"/italic)'],
  ['emphasis around punctuation', '<em>"q"</em>x and <strong>(p)</strong>y', 'paragraph("\\"q\\""/italic "x and " "(p)"/bold "y")'],
  ['strike and underline', '~~gone~~ <u>under</u>', 'paragraph("gone"/strike " " "under"/underline)'],
  ['a link whose text mixes marks', '[a `b` *c*](/u)', 'paragraph("a "/link=/u "b"/link=/u+code " "/link=/u "c"/link=/u+italic)'],
  ['a link with spaces and a title', '[x](</a b.md> "T \\"q\\"")', 'paragraph("x"/link=/a%20b.md)'],
  ['a link with parentheses', '[x](</w/(a)>)', 'paragraph("x"/link=/w/(a))'],
  ['two lists with different bullets', '- a\n- b\n\n* c\n* d', 'bulletList(listItem(paragraph("a")) listItem(paragraph("b"))) bulletList(listItem(paragraph("c")) listItem(paragraph("d")))'],
  ['two ordered lists', '1. a\n2) b', 'orderedList(listItem(paragraph("a"))) orderedList(listItem(paragraph("b")))'],
  ['a to-do list after a list', '- a\n\n* [ ] b', 'bulletList(listItem(paragraph("a"))) taskList(taskItem(paragraph("b")))'],
  ['three lists in a row', '- a\n+ b\n- c', 'bulletList(listItem(paragraph("a"))) bulletList(listItem(paragraph("b"))) bulletList(listItem(paragraph("c")))'],
  ['nested lists and a later paragraph', '3. a\n   - b\n     - c\n\n   d', 'orderedList(listItem(paragraph("a") bulletList(listItem(paragraph("b") bulletList(listItem(paragraph("c"))))) paragraph("d")))'],
  ['an empty item', '- a\n-\n- c', 'bulletList(listItem(paragraph("a")) listItem(paragraph) listItem(paragraph("c")))'],
  ['a quote holding a list and code', '> - a\n>\n> ```\n> x\n> ```', 'blockquote(bulletList(listItem(paragraph("a"))) codeBlock("x"))'],
  ['headings and a rule', '# A *b*\n\n### C\n\n---', 'heading("A " "b"/italic) heading("C") horizontalRule'],
  ['a hard break', 'a\\\nb', 'paragraph("a" hardBreak "b")'],
  ['spaces inside a line stay', 'one.  Two   three', 'paragraph("one.  Two   three")'],
  ['a soft break reads as one space, whatever spaces sit around it', 'a  \t\n   b\nc \n d', 'paragraph("a b c d")'],
  ['an indented line stays a paragraph', '&#32;   four in', 'paragraph("    four in")'],
  ['a line starting with a tab stays a paragraph', '&#9;tabbed', 'paragraph("\\ttabbed")'],
  ['a to-do item has no space before its text', '- [ ] a\n- [x]  b', 'taskList(taskItem(paragraph("a")) taskItem(paragraph("b")))'],
  ['special characters everywhere', '\\\\ \\` \\* \\_ \\[ \\] \\# \\< \\> \\| \\~', 'paragraph("\\\\ ` * _ [ ] # < > | ~")'],
  ['a table', '| a | b\\|c |\n| --- | --- |\n| *x* | `y\\|` |', 'table(tableRow(tableHeader(paragraph("a")) tableHeader(paragraph("b|c"))) tableRow(tableCell(paragraph("x"/italic)) tableCell(paragraph("y|"/code))))'],
];

describe('Markdown round trip', () => {
  it.each(cases)('%s', (_name, markdown, expected) => {
    const first = read(markdown);
    expect(shape(first)).toBe(expected);
    const again = read(write(first));
    expect(again).toEqual(first);
  });
});

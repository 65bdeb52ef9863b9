import DOMPurify from 'dompurify';
import { DOMParser as PmDOMParser } from 'prosemirror-model';
import type { BlockJson } from '../content/types';
import { schema } from '../schema';
import { renderMarkdown } from './markdown';
import { flattenDeepHtml, mayNestDeeperThan } from './nesting';

// Foreign HTML (office suites, web pages, other programs) and Markdown become
// clean HTML, and any HTML becomes blocks through the schema's HTML rules. The
// editor's paste and the importers share these.

const FORBID_TAGS = ['script', 'style', 'iframe', 'object', 'embed', 'form', 'input', 'button', 'textarea', 'select', 'meta', 'link'];
const FORBID_ATTR = ['onerror', 'onload', 'onclick', 'onmouseover', 'srcset'];

/** Removes dangerous markup; data attributes stay, as they carry block attributes. */
export function sanitizeHtml(html: string): string {
  return DOMPurify.sanitize(html, { FORBID_TAGS, FORBID_ATTR, ALLOW_DATA_ATTR: true }) as string;
}

/** Markdown rendering keeps task lists' checkboxes, which the step below turns into to-do items. */
function sanitizeKeepingCheckboxes(html: string): string {
  return DOMPurify.sanitize(html, { FORBID_TAGS: FORBID_TAGS.filter((t) => t !== 'input'), FORBID_ATTR, ALLOW_DATA_ATTR: true }) as string;
}

function bodyOf(html: string): HTMLElement {
  const doc = document.implementation.createHTMLDocument('');
  doc.body.innerHTML = html;
  return doc.body;
}

const BOLD_WEIGHTS = new Set(['700', 'bold', '800', '900']);

/** Wraps all of an element's children in a new element placed inside it. */
function wrapContent(el: Element, tag: string): void {
  const wrapper = el.ownerDocument.createElement(tag);
  while (el.firstChild) wrapper.appendChild(el.firstChild);
  el.appendChild(wrapper);
}

function unwrap(el: Element): void {
  const parent = el.parentNode;
  if (!parent) return;
  while (el.firstChild) parent.insertBefore(el.firstChild, el);
  parent.removeChild(el);
}

function cleanGoogleDocs(body: HTMLElement, incoming: string): void {
  const guids = [...body.querySelectorAll('b')].filter((b) => (b.getAttribute('id') ?? '').startsWith('docs-internal-guid'));
  if (guids.length === 0 && !incoming.includes('docs-internal-guid')) return;
  // The whole document sits in a <b> of normal weight: its children take its place.
  for (const b of guids) unwrap(b);
  for (const span of body.querySelectorAll('span[style]')) {
    const style = (span.getAttribute('style') ?? '').toLowerCase().replace(/\s+/g, '');
    const weight = /font-weight:([^;]+)/.exec(style)?.[1];
    const decoration = /text-decoration(?:-line)?:([^;]+)/.exec(style)?.[1] ?? '';
    if (weight && BOLD_WEIGHTS.has(weight)) wrapContent(span, 'strong');
    if (style.includes('font-style:italic')) wrapContent(span, 'em');
    if (decoration.includes('underline')) wrapContent(span, 'u');
    if (decoration.includes('line-through')) wrapContent(span, 's');
  }
}

const ORDERED_MARKER = /^(?:\d+|[a-z]|[ivx]+)[.)]$/i;

function cleanWord(body: HTMLElement, incoming: string): void {
  if (!/urn:schemas-microsoft-com|mso-|MsoNormal|MsoList/i.test(incoming)) return;
  for (const el of [...body.getElementsByTagName('o:p')]) el.remove();
  const isListParagraph = (el: Element | null): el is HTMLParagraphElement =>
    !!el && el.tagName === 'P' && (/mso-list:/i.test(el.getAttribute('style') ?? '') || /MsoListParagraph/i.test(el.getAttribute('class') ?? ''));
  const groups: HTMLParagraphElement[][] = [];
  for (const p of body.querySelectorAll('p')) {
    if (!isListParagraph(p)) continue;
    const current = groups[groups.length - 1];
    if (current && p.previousElementSibling === current[current.length - 1]) current.push(p);
    else groups.push([p]);
  }
  for (const group of groups) {
    let list: HTMLElement | null = null;
    for (const p of group) {
      const markerSpan = [...p.querySelectorAll('span')].find((s) => /mso-list:\s?Ignore/i.test(s.getAttribute('style') ?? ''));
      const marker = markerSpan?.textContent?.trim() ?? '';
      markerSpan?.remove();
      const tag = ORDERED_MARKER.test(marker) ? 'OL' : 'UL';
      if (!list || list.tagName !== tag) {
        list = p.ownerDocument.createElement(tag);
        p.parentNode!.insertBefore(list, p);
      }
      const item = p.ownerDocument.createElement('li');
      const para = p.ownerDocument.createElement('p');
      while (p.firstChild) para.appendChild(p.firstChild);
      item.appendChild(para);
      list.appendChild(item);
      p.remove();
    }
  }
}

/** HTML nested no deeper than the sanitiser and the schema parser can walk; shallow HTML comes back as it was. */
export function boundHtmlDepth(html: string): string {
  return mayNestDeeperThan(html) ? flattenDeepHtml(html) : html;
}

const ITEM_BLOCKS = new Set(['UL', 'OL', 'PRE', 'BLOCKQUOTE', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'TABLE', 'HR', 'DETAILS', 'FIGURE']);

// An item's first block must be a paragraph: one that opens with a list, code or
// quote gets an empty paragraph before it, so the block stays inside the item.
function openItemsWithParagraph(body: HTMLElement): void {
  for (const li of body.querySelectorAll('li')) {
    const holder = li.getAttribute('data-type') === 'taskItem' ? (li.querySelector(':scope > div') ?? li) : li;
    const first = [...holder.childNodes].find((n) => !(n.nodeType === 3 && (n.textContent ?? '').trim() === ''));
    if (first && first.nodeType === 1 && ITEM_BLOCKS.has((first as Element).tagName)) holder.insertBefore(li.ownerDocument.createElement('p'), first);
  }
}

/** Foreign HTML made safe and plain: comments gone, office-suite quirks undone. */
export function cleanHtml(html: string): string {
  const withoutComments = html.replace(/<!--\[if[\s\S]*?<!\[endif\]-->/gi, '').replace(/<!--[\s\S]*?-->/g, '');
  const body = bodyOf(sanitizeHtml(boundHtmlDepth(withoutComments)));
  cleanGoogleDocs(body, html);
  cleanWord(body, html);
  openItemsWithParagraph(body);
  return body.innerHTML;
}

// Leading white space stops at a line feed ([^\S\n]): "\s*" there would run
// across blank lines from every line start, which is quadratic on long runs of them.
const LINE_TESTS: readonly RegExp[] = [
  /^#{1,6}\s+\S/m, // heading
  /^[^\S\n]*[-*+]\s+\S/m, // bullet
  /^[^\S\n]*\d+[.)]\s+\S/m, // numbered
  /^[^\S\n]*[-*]\s+\[[ xX]\]\s/m, // to-do
  /^```/m, // fence
  /^>\s+\S/m, // quote
  /\*\*[^*\n]+\*\*/, // bold
  /\[[^\]\n]*\]\(https?:[^)\s]+\)/, // link
  /^[^\S\n]*\|.+\|\s*$/m, // table
  /^---\s*$/m, // rule
];

/** Whether plain text reads as Markdown: two signs of it, or one in a text of several lines. */
export function looksLikeMarkdown(text: string): boolean {
  if (text.length < 3) return false;
  const held = LINE_TESTS.filter((test) => test.test(text)).length;
  return held >= 2 || (held >= 1 && text.includes('\n'));
}

/** GitHub-flavoured Markdown as sanitised HTML, with task lists marked as to-do lists. */
export function markdownToHtml(markdown: string): string {
  return finishMarkdownHtml(renderMarkdown(markdown));
}

// The space after a task item's box only parted it from the text.
function removeCheckbox(box: Element): void {
  const next = box.nextSibling;
  if (next && next.nodeType === 3) next.textContent = (next.textContent ?? '').replace(/^[ \t]+/, '');
  box.remove();
}

/** Marks the text elements of rendered Markdown, whose spaces are the writer's. */
const MARKDOWN_SPACES = 'data-markdown-spaces';

const BLOCK_TAGS = new Set(['P', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'UL', 'OL', 'LI', 'PRE', 'BLOCKQUOTE', 'TABLE', 'HR', 'DIV']);
const isBlock = (node: ChildNode | null) => node === null || (node.nodeType === 1 && BLOCK_TAGS.has((node as Element).tagName));

// A line feed in a paragraph's text is a soft break: the spaces around it are not the writer's
// (the renderer leaves some), and one at a block's edge is only the source's layout.
function keepSoftBreaksOnly(el: Element): void {
  for (const node of el.childNodes) {
    if (node.nodeType !== 3) continue;
    let text = (node.textContent ?? '').replace(/[ \t]*\n[ \t]*/g, '\n');
    if (isBlock(node.previousSibling)) text = text.replace(/^\n+/, '');
    if (isBlock(node.nextSibling)) text = text.replace(/\n+$/, '');
    node.textContent = text;
  }
}

/** The renderer's HTML (`renderMarkdown`, perhaps from a worker) sanitised, with task lists marked as to-do lists. */
export function finishMarkdownHtml(rendered: string): string {
  return markdownHtmlForBlocks(sanitizeKeepingCheckboxes(rendered));
}

/**
 * As `finishMarkdownHtml`, but NOT sanitised: only for HTML that goes on to
 * `htmlToBlocks`, which sanitises it (once, last, as every body is) before the
 * schema reads it. Long imported bodies are spared a second pass. Nothing here
 * loads or runs: the markup is only read in a detached document.
 */
export function markdownHtmlForBlocks(rendered: string): string {
  const body = bodyOf(rendered);
  for (const ul of body.querySelectorAll('ul')) {
    const items = [...ul.children].filter((c) => c.tagName === 'LI');
    const boxOf = (li: Element) =>
      [...li.children].find((c) => c.tagName === 'INPUT' && (c as HTMLInputElement).type === 'checkbox') ??
      [...li.children].filter((c) => c.tagName === 'P').flatMap((p) => [...p.children]).find((c) => c.tagName === 'INPUT' && (c as HTMLInputElement).type === 'checkbox');
    if (items.length === 0 || items.length !== ul.children.length || !items.every(boxOf)) continue;
    ul.setAttribute('data-type', 'taskList');
    for (const li of items) {
      const box = boxOf(li)!;
      li.setAttribute('data-type', 'taskItem');
      li.setAttribute('data-checked', box.hasAttribute('checked') ? 'true' : 'false');
      removeCheckbox(box);
    }
  }
  // A fence's code ends with the line feed before the closing fence, which is not part of the code.
  for (const code of body.querySelectorAll('pre > code')) {
    const last = code.lastChild;
    if (last && last.nodeType === 3 && last.textContent?.endsWith('\n')) last.textContent = last.textContent.slice(0, -1);
  }
  // Spaces in Markdown text are the writer's own (the editor shows them as typed), and a code span's
  // are part of its code: the schema parser keeps white space under a "pre" style. Line feeds in
  // them still read as spaces.
  for (const el of body.querySelectorAll('p, h1, h2, h3, h4, h5, h6, li, th, td, code')) {
    if (el.closest('pre')) continue;
    el.setAttribute('style', 'white-space: pre-wrap');
    el.setAttribute(MARKDOWN_SPACES, '');
    if (el.tagName !== 'CODE') keepSoftBreaksOnly(el);
  }
  // Checkboxes left in ordinary lists go too (the block converter's cleaning would drop them anyway).
  for (const input of [...body.getElementsByTagName('input')]) removeCheckbox(input);
  return body.innerHTML;
}

/** Any HTML as top-level blocks of the page schema; empty paragraphs are left out. */
export function htmlToBlocks(html: string): BlockJson[] {
  const body = bodyOf(cleanHtml(html));
  // Text from Markdown keeps its spaces to the ends of its blocks (where a code span may end in one).
  const doc = PmDOMParser.fromSchema(schema).parse(body, { preserveWhitespace: body.querySelector(`[${MARKDOWN_SPACES}]`) !== null });
  const out: BlockJson[] = [];
  doc.forEach((node) => {
    if (node.type.name === 'paragraph' && node.content.size === 0) return;
    out.push(node.toJSON() as BlockJson);
  });
  return out;
}

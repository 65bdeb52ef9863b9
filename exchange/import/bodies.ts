// Titles and bodies of page files: Markdown and HTML as other tools export them.
import { markdownToHtml } from '../../editor/paste/convert';

// Confluence and some site generators write "Space : Page" as the title.
const LEADING_PREFIX = /^.*? : /s;

const textIn = (el: Element | null): string => (el?.textContent ?? '').replace(/\s+/g, ' ').trim();

/** The title an HTML page gives itself, or "" when it gives none. */
export function htmlTitle(doc: Document): string {
  for (const selector of ['#title-text', 'h1.page-title', 'h1']) {
    const text = textIn(doc.querySelector(selector));
    if (text) return text.replace(LEADING_PREFIX, '');
  }
  return doc.title.trim().replace(LEADING_PREFIX, '').trim();
}

const BODY_SELECTORS = ['#main-content', '.wiki-content', 'article .page-body', 'article'];
const CHROME_SELECTORS = ['header .page-title', 'h1.page-title', 'table.properties', '#breadcrumb-section', '#footer', '.page-metadata', 'script', 'style'];

/** The part of an HTML page that is its content, without the exporter's title, properties and navigation. */
export function htmlBody(doc: Document): string {
  const root = BODY_SELECTORS.map((s) => doc.querySelector(s)).find((el) => el !== null) ?? doc.body;
  for (const selector of CHROME_SELECTORS) for (const el of [...root.querySelectorAll(selector)]) el.remove();
  return root.innerHTML;
}

const lines = (text: string) => text.replace(/^\uFEFF/, '').split(/\r\n|\r|\n/);

/** The text of a level-1 heading on the first non-blank line, or "". */
export function markdownTitle(text: string): string {
  const first = lines(text).find((l) => l.trim() !== '');
  const match = first ? /^#\s+(.+?)(?:\s+#+)?\s*$/.exec(first) : null;
  // The title is Markdown too: its backslash escapes stand for the characters themselves.
  return match ? match[1].trim().replace(/\\([!-/:-@[-`{-~])/g, '$1') : '';
}

const PROPERTY_LINE = /^[^:\n]{1,60}:\s/;

/**
 * The HTML of a Markdown page without its title line (and, for a database row,
 * without the property lines the exporter writes under it).
 */
export function markdownBody(text: string, title: string, isRow: boolean): string {
  return markdownToHtml(markdownSource(text, title, isRow));
}

/** The Markdown of a page without its title line (and a row's property lines): what `markdownBody` renders. */
export function markdownSource(text: string, title: string, isRow: boolean): string {
  const all = lines(text);
  let i = 0;
  while (i < all.length && all[i].trim() === '') i++;
  const first = all[i] ?? '';
  if (/^#\s/.test(first) || first.replace(/^#\s*/, '').trim() === title) i++;
  while (i < all.length && all[i].trim() === '') i++;
  if (isRow) {
    while (i < all.length && PROPERTY_LINE.test(all[i])) i++;
  }
  return all.slice(i).join('\n');
}

// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import type { BlockJson } from '../content/types';
import { htmlToBlocks, looksLikeMarkdown, markdownToHtml } from './convert';
import { renderMarkdown, renderMarkdownParts, MARKDOWN_PART_CHARS } from './markdown';
import { boundMarkdownNesting, flattenDeepHtml, mayNestDeeperThan, MAX_MARKDOWN_NESTING } from './nesting';
import { MAX_PASTE_CHARS, pasteTooLarge } from './limits';

// Hostile pastes and files: each converts in bounded time without throwing, and keeps its text.
const textOf = (blocks: readonly BlockJson[]): string => blocks.map((b) => (b.type === 'text' ? (b.text ?? '') : textOf(b.content ?? []))).join(' ');
const depthOf = (blocks: readonly BlockJson[]): number => Math.max(0, ...blocks.map((b) => 1 + depthOf(b.content ?? [])));
// Before the bounds these took from seconds to minutes, or threw; the test timeout is the bound.
const BOUND_MS = 10_000;

describe('hostile input converts in bounded time and keeps its text', () => {
  it.each([
    ['Markdown list nested 1,000 deep', () => htmlToBlocks(markdownToHtml(Array.from({ length: 1000 }, (_, i) => '  '.repeat(i) + `- item${i}`).join('\n'))), 'item999'],
    ['Markdown quotes nested 1,000 deep', () => htmlToBlocks(markdownToHtml('>'.repeat(1000) + ' deepest')), 'deepest'],
    ['Markdown quotes and lists alternating 500 deep', () => htmlToBlocks(markdownToHtml('> - '.repeat(500) + 'deepest')), 'deepest'],
    ['HTML of 5,000 nested divs', () => htmlToBlocks('<div>'.repeat(5000) + 'deepest' + '</div>'.repeat(5000)), 'deepest'],
    ['HTML of 5,000 nested lists', () => htmlToBlocks('<ul><li>'.repeat(5000) + 'deepest' + '</li></ul>'.repeat(5000)), 'deepest'],
    ['HTML of 3,000 unclosed quotes', () => htmlToBlocks('<blockquote>'.repeat(3000) + 'deepest'), 'deepest'],
  ])('%s', (_, convert, last) => {
    const blocks = convert();
    expect(textOf(blocks)).toContain(last);
    expect(depthOf(blocks)).toBeLessThan(200);
  }, BOUND_MS);

  it.each([
    ['blank lines', '\n'.repeat(200_000) + 'x', false],
    ['CRLF blank lines', '\r\n'.repeat(200_000) + 'x', false],
    ['blank lines before a list', '\n'.repeat(200_000) + '- a\n- b', true],
  ])('recognises Markdown in a text of many %s at once', (_, text, markdown) => {
    expect(looksLikeMarkdown(text)).toBe(markdown);
  }, BOUND_MS);
});

describe('nesting bounds leave ordinary text alone', () => {
  it.each([
    ['a nested list', '- a\n  - b\n    - c\n'],
    ['a quote in a list', '- item\n\n  > quoted\n'],
    ['deep code in a fence', '```\n' + ' '.repeat(200) + 'code\n' + '> '.repeat(40) + '\n```\n'],
    ['a long rule', '-'.repeat(80) + '\n'],
  ])('%s', (_, markdown) => {
    expect(boundMarkdownNesting(markdown)).toBe(markdown);
  });

  it('drops the markers past the limit but keeps the words after them', () => {
    const bounded = boundMarkdownNesting('>'.repeat(40) + ' words');
    expect(bounded).toBe('>'.repeat(MAX_MARKDOWN_NESTING) + ' words');
  });

  it.each([
    ['<p>a<p>b<p>c', false],
    ['<ul><li>a<li>b<li>c</ul>', false],
    ['<b>'.repeat(70), true],
    ['<div>'.repeat(70) + '</div>'.repeat(70), true],
    ['<br>'.repeat(500), false],
  ])('estimates the depth of %j', (html, deep) => {
    expect(mayNestDeeperThan(html.repeat(1))).toBe(deep);
  });

  it('flattens HTML past the limit into its ancestor, text kept', () => {
    const html = '<div>'.repeat(70) + '<p>deep</p>' + '</div>'.repeat(70);
    const flat = flattenDeepHtml(html);
    expect(flat.match(/<div>/g)).toHaveLength(64);
    expect(flat).toContain('deep');
  });

  it('renders a long text in parts that together are the whole', () => {
    const markdown = Array.from({ length: 4000 }, (_, i) => `Paragraph ${i} with [a link][ref].`).join('\n\n') + '\n\n[ref]: https://example.com\n';
    expect(markdown.length).toBeGreaterThan(MARKDOWN_PART_CHARS);
    const parts = renderMarkdownParts(markdown);
    expect(parts.length).toBeGreaterThan(1);
    // Reference links resolve in every part, not only the last.
    expect(parts[0]).toContain('href="https://example.com"');
    expect(parts.join('')).toBe(renderMarkdown(markdown));
  });
});

describe('paste limit', () => {
  const clip = (data: Record<string, string>) => ({ getData: (type: string) => data[type] ?? '' });
  it.each([
    ['text at the limit', { 'text/plain': 'x'.repeat(MAX_PASTE_CHARS) }, false],
    ['text past it', { 'text/plain': 'x'.repeat(MAX_PASTE_CHARS + 1) }, true],
    ['HTML past it', { 'text/plain': 'x', 'text/html': '<p>' + 'x'.repeat(MAX_PASTE_CHARS) + '</p>' }, true],
    ['nothing', {}, false],
  ])('%s', (_, data, refused) => {
    expect(pasteTooLarge(clip(data))).toBe(refused);
  });
});

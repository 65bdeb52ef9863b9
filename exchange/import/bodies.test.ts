// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { htmlBody, htmlTitle, markdownBody, markdownTitle } from './bodies';
import { parseHtml } from './references';

describe('Markdown titles and bodies', () => {
  it.each([
    ['# Plan\n\ntext', 'Plan'],
    ['\uFEFF\n\n#   Spaced out  \n', 'Spaced out'],
    ['# Closed ##', 'Closed'],
    ['# C#', 'C#'],
    ['## Second level', ''],
    ['Intro\n# Later', ''],
    ['', ''],
  ])('the title of %j is %j', (text, title) => {
    expect(markdownTitle(text)).toBe(title);
  });

  it.each([
    ['a heading line goes with the blank lines after it', '# Plan\n\n\nBody', 'Plan', false, '<p>Body</p>'],
    ['a first line equal to the title goes', 'Plan\nBody', 'Plan', false, '<p>Body</p>'],
    ['other first lines stay', 'Hello\nBody', 'Plan', false, '<p>Hello\nBody</p>'],
    ['a row loses its property lines', '# Row\n\nStatus: Done\nTags: a, b\n\nThe body', 'Row', true, '<p>The body</p>'],
    ['a row keeps a line without the colon and space', '# Row\n\nhttps://example.com\n', 'Row', true, '<p><a href="https://example.com">https://example.com</a></p>'],
  ])('%s', (_, text, title, isRow, html) => {
    // Text blocks carry the style that keeps their spaces; what counts here is which lines remain.
    expect(markdownBody(text, title, isRow).trim().replaceAll(' style="white-space: pre-wrap" data-markdown-spaces=""', '')).toBe(html);
  });
});

describe('HTML titles and bodies', () => {
  it.each([
    ['<title>Space : Doc</title><span id="title-text">Team : Real</span><h1>Other</h1>', 'Real'],
    ['<title>Doc</title><h1 class="page-title">Page</h1>', 'Page'],
    ['<title>Doc</title><p>x</p><h1> Plain   h1 </h1>', 'Plain h1'],
    ['<title>Space : Doc : Part</title>', 'Doc : Part'],
    ['<p>nothing</p>', ''],
  ])('the title of %j is %j', (html, title) => {
    expect(htmlTitle(parseHtml(html))).toBe(title);
  });

  it('takes the content part and drops the exporter’s chrome, scripts and styles', () => {
    const doc = parseHtml(
      '<body><div id="breadcrumb-section">crumbs</div><div id="main-content"><h1 class="page-title">T</h1><table class="properties"><tr><td>p</td></tr></table><p>keep</p><script>x()</script><style>p{}</style><div class="page-metadata">m</div></div><div id="footer">f</div></body>',
    );
    expect(htmlBody(doc)).toBe('<p>keep</p>');
  });

  it('falls back to the body', () => {
    expect(htmlBody(parseHtml('<p>a</p><p>b</p>'))).toBe('<p>a</p><p>b</p>');
  });
});

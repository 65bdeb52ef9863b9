// Markdown rendered to HTML by the renderer alone: no DOM, so it runs in a
// worker as well as in the page. Sanitising and the to-do step need the DOM and
// happen after (convert.ts).
import { marked, type Token, type TokensList } from 'marked';
import { boundMarkdownNesting } from './nesting';

const OPTIONS = { gfm: true, breaks: false, async: false } as const;

/** GitHub-flavoured Markdown as unsanitised HTML, its nesting bounded first. */
export function renderMarkdown(markdown: string): string {
  return marked.parse(boundMarkdownNesting(markdown), OPTIONS) as string;
}

/** About how much Markdown one rendered part holds; a longer text is rendered as several parts. */
export const MARKDOWN_PART_CHARS = 32 * 1024;

/**
 * The same HTML as `renderMarkdown`, cut between top-level blocks into parts
 * of about MARKDOWN_PART_CHARS of source each, so that the page can clean and
 * convert a long text a part at a time. A short text gives one part.
 */
export function renderMarkdownParts(markdown: string): string[] {
  const bounded = boundMarkdownNesting(markdown);
  if (bounded.length <= MARKDOWN_PART_CHARS) return [marked.parse(bounded, OPTIONS) as string];
  // Reference links are resolved while lexing, so each run of blocks renders on its own.
  const tokens = marked.lexer(bounded, OPTIONS);
  const parts: string[] = [];
  let run: Token[] = [];
  let size = 0;
  const flush = () => {
    if (run.length === 0) return;
    const list = Object.assign(run, { links: tokens.links }) as TokensList;
    parts.push(marked.parser(list, OPTIONS));
    run = [];
    size = 0;
  };
  for (const token of tokens) {
    run.push(token);
    size += token.raw.length;
    if (size >= MARKDOWN_PART_CHARS) flush();
  }
  flush();
  return parts;
}

// Bounds on how deeply pasted or imported text may nest. The Markdown renderer
// and the HTML serialisers recurse once per level, so a few kilobytes nested a
// thousand deep would overflow the stack or take seconds; past the limits the
// structure is flattened and the text kept.

/** Container markers (">", list bullets and numbers) a Markdown line may open. */
export const MAX_MARKDOWN_NESTING = 16;
/** Columns of leading white space a Markdown line keeps (a tab counts four). */
export const MAX_MARKDOWN_INDENT = 64;
/** Element depth below a body that HTML keeps. */
export const MAX_HTML_DEPTH = 64;

const isSpace = (ch: string | undefined) => ch === ' ' || ch === '\t';

/** The end of the container marker at `at` (after ">", "-", "1." and the like), or -1. */
function markerEnd(line: string, at: number): number {
  const ch = line[at];
  if (ch === '>') return at + 1;
  if ((ch === '-' || ch === '*' || ch === '+') && isSpace(line[at + 1])) return at + 1;
  let j = at;
  while (j < line.length && j - at < 9 && line[j] >= '0' && line[j] <= '9') j++;
  if (j > at && (line[j] === '.' || line[j] === ')') && isSpace(line[j + 1])) return j + 1;
  return -1;
}

/** A white-space run cut to the indent limit. */
function boundedRun(run: string): string {
  let columns = 0;
  for (let i = 0; i < run.length; i++) {
    columns += run[i] === '\t' ? 4 : 1;
    if (columns > MAX_MARKDOWN_INDENT) return ' '.repeat(MAX_MARKDOWN_INDENT);
  }
  return run;
}

function boundLine(line: string): string {
  let out = '';
  let at = 0;
  let markers = 0;
  for (;;) {
    let j = at;
    while (isSpace(line[j])) j++;
    const end = markerEnd(line, j);
    if (end < 0) {
      return out + boundedRun(line.slice(at, j)) + line.slice(j);
    }
    markers++;
    // Markers past the limit are dropped; what follows them stays on the line.
    if (markers <= MAX_MARKDOWN_NESTING) out += boundedRun(line.slice(at, j)) + line.slice(j, end);
    at = end;
  }
}

const FENCE = /^[ \t>*+\-\d.)]*?(`{3,}|~{3,})/;

/**
 * Markdown whose lines nest at most MAX_MARKDOWN_NESTING containers deep and are
 * indented at most MAX_MARKDOWN_INDENT columns. Lines within those limits, and
 * lines inside fenced code, are left exactly as they were.
 */
export function boundMarkdownNesting(markdown: string): string {
  // Most texts have no line near the limits: leave them untouched without splitting.
  if (!/(?:^|\n)[ \t]{17}|(?:[>*+-][ \t]*){17}|(?:\d+[.)][ \t]+){17}/.test(markdown)) return markdown;
  const lines = markdown.split('\n');
  let fence: string | null = null;
  for (let i = 0; i < lines.length; i++) {
    const opened = FENCE.exec(lines[i])?.[1];
    if (fence !== null) {
      if (opened && opened[0] === fence[0] && opened.length >= fence.length) fence = null;
      continue;
    }
    if (opened) {
      fence = opened;
      continue;
    }
    lines[i] = boundLine(lines[i]);
  }
  return lines.join('\n');
}

const VOID = new Set(['area', 'base', 'br', 'col', 'embed', 'hr', 'img', 'input', 'link', 'meta', 'param', 'source', 'track', 'wbr', '!doctype']);
// Elements the HTML parser closes when another of the same kind opens beside them.
const SELF_CLOSING_SIBLINGS = new Set(['p', 'li', 'dt', 'dd', 'option', 'tr', 'td', 'th']);
const BLOCKS = new Set(['p', 'div', 'li', 'ul', 'ol', 'blockquote', 'pre', 'table', 'tr', 'td', 'th', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'section', 'article', 'details', 'figure']);
// A tag ends at the first "<" too, so text full of stray "<" is read in one pass.
const TAG = /<(\/?)([a-zA-Z!][a-zA-Z0-9:-]*)(?:[^<>"']|"[^"<>]*"|'[^'<>]*')*?(\/?)>/g;

interface Open {
  readonly name: string;
  readonly kept: boolean;
}

/**
 * Walks the tags of HTML as the parser would nest them (closely enough: an end
 * tag closes up to its element, and a p, li, td and the like closes an open one
 * of its kind) and calls `visit` for each with its depth and whether it lies past the limit.
 */
function walkTags(html: string, limit: number, visit: (match: RegExpExecArray, past: boolean) => boolean | void): void {
  const stack: Open[] = [];
  // How many of each element are open: an end tag with none open is passed over without a search.
  const openCount = new Map<string, number>();
  let kept = 0;
  const pop = (): Open => {
    const open = stack.pop()!;
    openCount.set(open.name, openCount.get(open.name)! - 1);
    if (open.kept) kept--;
    return open;
  };
  TAG.lastIndex = 0;
  for (let m = TAG.exec(html); m; m = TAG.exec(html)) {
    const name = m[2].toLowerCase();
    if (m[1]) {
      if (!openCount.get(name)) {
        if (visit(m, false)) return;
        continue;
      }
      let closed = pop();
      while (closed.name !== name) closed = pop();
      if (visit(m, !closed.kept)) return;
      continue;
    }
    if (m[3] || VOID.has(name)) {
      if (visit(m, false)) return;
      continue;
    }
    if (SELF_CLOSING_SIBLINGS.has(name) && stack[stack.length - 1]?.name === name) pop();
    const keep = kept < limit;
    stack.push({ name, kept: keep });
    openCount.set(name, (openCount.get(name) ?? 0) + 1);
    if (keep) kept++;
    if (visit(m, !keep)) return;
  }
}

/**
 * Whether HTML may nest deeper than the limit, by walking its tags. It may say
 * yes for markup the parser would nest less deeply; it says no only for shallow markup.
 */
export function mayNestDeeperThan(html: string, limit = MAX_HTML_DEPTH): boolean {
  let deep = false;
  walkTags(html, limit, (_, past) => (deep = past));
  return deep;
}

/**
 * HTML without the tags that lie deeper than the limit: their elements go, their
 * text stays (a space where a block was). Works on the text, since some DOMs
 * (jsdom's) recurse once per level when they move or serialise a subtree.
 */
export function flattenDeepHtml(html: string, limit = MAX_HTML_DEPTH): string {
  const out: string[] = [];
  let from = 0;
  walkTags(html, limit, (m, past) => {
    if (!past) return;
    out.push(html.slice(from, m.index), BLOCKS.has(m[2].toLowerCase()) ? ' ' : '');
    from = m.index + m[0].length;
  });
  out.push(html.slice(from));
  return out.join('');
}

import type { BlockJson } from '../../editor/content/types';
import { absoluteDateLabel } from '../../editor/mentions/dateMention';
import { attrText, childrenOf, type RenderContext } from './context';

// Inline Markdown that reads back as what was written: text is escaped wherever
// a reader would see syntax, and marks spanning several text nodes are opened
// once, so a link whose text mixes marks stays one link.

const SPECIAL = /[\\`*_[\]#<>|~]/g;

/**
 * Text with a backslash before each character Markdown would read as syntax,
 * "&" before something an entity, and the parts of bare addresses that a GFM
 * reader would turn into links.
 */
export function escapeMarkdown(text: string): string {
  return text
    .replace(SPECIAL, (c) => `\\${c}`)
    .replace(/&(?=#?[A-Za-z0-9]+;)/g, '\\&')
    .replace(/\b(https?|ftp):\/\//gi, (m) => m.replace(':', '\\:'))
    .replace(/\bwww\./gi, (m) => m.replace('.', '\\.'))
    .replace(/([A-Za-z0-9._+-])@(?=[A-Za-z0-9_-])/g, '$1\\@');
}

/** Escapes a line's start where a reader would see a list, a rule or a heading underline. */
export function escapeLineStart(line: string): string {
  return line
    .replace(/^([-+])(?=[ \t]|$|-)/, '\\$1')
    .replace(/^(\d{1,9})([.)])(?=[ \t]|$)/, '$1\\$2')
    .replace(/^(=+[ \t]*)$/, '\\$1')
    // A reader trims white space at a line's start, and four spaces or a tab there would open a code
    // block: the first white space character is written as a reference, which reads back as itself.
    .replace(/^\s/u, (c) => `&#${c.codePointAt(0)};`);
}

// Lone surrogates (damaged text) would make encodeURI throw.
const LONE_SURROGATE = /[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g;

/** An address in URI encoding; escapes already in it are kept, so encoding twice changes nothing. */
export function uriEncode(address: string): string {
  return address
    .replace(LONE_SURROGATE, '\ufffd')
    .split(/(%[0-9A-Fa-f]{2})/)
    .map((part, i) => (i % 2 === 1 ? part : encodeURI(part)))
    .join('');
}

/** A link destination as written after "](": angle brackets when it holds spaces or parentheses. */
export function linkDestination(href: string): string {
  if (/^[^\s()<>\\]*$/.test(href)) return href;
  return `<${href.replace(/[<>\\]/g, (c) => `\\${c}`).replace(/\n/g, ' ')}>`;
}

/** Inline code fenced by more backticks than any run inside, padded when it touches a backtick or a space. */
export function codeSpan(raw: string): string {
  const longest = Math.max(0, ...(raw.match(/`+/g) ?? []).map((r) => r.length));
  const fence = '`'.repeat(longest + 1);
  const pad = raw.startsWith('`') || raw.endsWith('`') || (raw.startsWith(' ') && raw.endsWith(' ') && raw.trim() !== '');
  return pad ? `${fence} ${raw} ${fence}` : `${fence}${raw}${fence}`;
}

// Outermost first; colours have no Markdown form and are dropped.
const FORMAT_ORDER = ['strike', 'italic', 'bold', 'underline'] as const;
type Format = (typeof FORMAT_ORDER)[number];

const DELIMITER: Record<Format, string | null> = { strike: '~~', bold: '**', italic: '*', underline: null };
const TAG: Record<Format, string> = { strike: 's', bold: 'strong', italic: 'em', underline: 'u' };

function markOf(node: BlockJson, type: string) {
  return Array.isArray(node.marks) ? node.marks.find((m) => m?.type === type) : undefined;
}

// A link is a span like the others, named by its address and title; mentions write links of their own.
const LINK = 'link:';
const linkKey = (node: BlockJson): string | null => {
  const mark = node.type === 'text' || node.type === 'hardBreak' ? markOf(node, 'link') : undefined;
  const href = mark?.attrs?.href;
  if (typeof href !== 'string') return null;
  const title = typeof mark?.attrs?.title === 'string' ? mark.attrs.title : '';
  return LINK + JSON.stringify([href, title]);
};

// The spans a node sits in, outermost first when they open together.
function spansOf(node: BlockJson): string[] {
  const link = linkKey(node);
  const formats = FORMAT_ORDER.filter((f) => markOf(node, f));
  return link === null ? formats : [link, ...formats];
}

// A span of inline output: plain pieces and nested spans (a format or a link).
type Piece = string | { span: string; children: Piece[] };

// A delimiter reads back only where the flanking rules let it open and close
// (judged from the characters on both sides) and where it does not touch a
// delimiter of the same character; elsewhere the HTML tag says the same thing.
// Whichever form a neighbouring span takes, its edge is punctuation.
const SPACE = /\s/u;
const PUNCT = /[\p{P}\p{S}]/u;
const sideOk = (inside: string, outside: string) => inside !== '' && !SPACE.test(inside) && (!PUNCT.test(inside) || outside === '' || SPACE.test(outside) || PUNCT.test(outside));

function renderPieces(pieces: readonly Piece[], before: string, after: string): string {
  let out = '';
  pieces.forEach((piece, i) => {
    if (typeof piece === 'string') {
      out += piece;
      return;
    }
    if (piece.span.startsWith(LINK)) {
      // "!" right before a link would make it an image.
      if (out.endsWith('!')) out = `${out.slice(0, -1)}\\!`;
      out += `[${renderPieces(piece.children, '[', ']')}${linkSuffix(piece.span.slice(LINK.length))}`;
      return;
    }
    const prev = (before + out).slice(-1);
    const following = pieces[i + 1];
    const next = following === undefined ? after : typeof following === 'string' ? following[0] ?? after : '<';
    const format = piece.span as Format;
    const delimiter = DELIMITER[format];
    const inner = renderPieces(piece.children, delimiter?.[0] ?? '<', delimiter?.[0] ?? '<');
    const canDelimit = delimiter !== null && sideOk(inner[0] ?? '', prev) && sideOk(inner[inner.length - 1] ?? '', next) && prev !== delimiter[0] && next !== delimiter[0];
    out += canDelimit ? `${delimiter}${inner}${delimiter}` : `<${TAG[format]}>${inner}</${TAG[format]}>`;
  });
  return out;
}

/** A page mention or page block as a link to the page's file, or null when the page is gone. */
export function pageLinkMarkdown(ctx: RenderContext, pageId: string | null): string | null {
  const target = pageId ? ctx.pageLink(pageId) : undefined;
  return target ? `[${escapeMarkdown(target.title)}](${linkDestination(uriEncode(target.href))})` : null;
}

function mention(node: BlockJson, ctx: RenderContext): string {
  const label = attrText(node, 'label') ?? '';
  switch (attrText(node, 'kind')) {
    case 'page':
      return pageLinkMarkdown(ctx, attrText(node, 'id')) ?? escapeMarkdown(label);
    case 'date':
      return escapeMarkdown(absoluteDateLabel(label, attrText(node, 'id')));
    default:
      return escapeMarkdown(`@${label}`);
  }
}

function leafText(node: BlockJson, ctx: RenderContext): string {
  switch (node.type) {
    case 'text': {
      const raw = typeof node.text === 'string' ? node.text : '';
      return markOf(node, 'code') ? codeSpan(raw) : escapeMarkdown(raw);
    }
    case 'hardBreak':
      return '  \n';
    case 'mention':
      return mention(node, ctx);
    case 'inlineMath':
      return `$${attrText(node, 'latex') ?? ''}$`;
    default:
      return inlineMarkdown(childrenOf(node), ctx);
  }
}

// Spans over a run of nodes: a span stays open while the next nodes keep it,
// and the spans opened together are nested longest-lasting first.
function spans(nodes: readonly BlockJson[], ctx: RenderContext): Piece[] {
  const root: Piece[] = [];
  const stack: { span: string; children: Piece[] }[] = [];
  const wantedBy = nodes.map(spansOf);
  nodes.forEach((node, i) => {
    const wanted = wantedBy[i];
    let keep = 0;
    while (keep < stack.length && wanted.includes(stack[keep].span)) keep++;
    stack.length = keep;
    const lasting = (span: string) => {
      let n = i;
      while (n < nodes.length && wantedBy[n].includes(span)) n++;
      return n;
    };
    const opening = wanted.filter((w) => !stack.some((s) => s.span === w)).sort((a, b) => lasting(b) - lasting(a));
    for (const span of opening) {
      const open = { span, children: [] as Piece[] };
      (stack.length > 0 ? stack[stack.length - 1].children : root).push(open);
      stack.push(open);
    }
    (stack.length > 0 ? stack[stack.length - 1].children : root).push(leafText(node, ctx));
  });
  return root;
}

function linkSuffix(key: string): string {
  const [href, title] = JSON.parse(key) as [string, string];
  const titled = title ? ` "${title.replace(/["\\]/g, (c) => `\\${c}`)}"` : '';
  return `](${linkDestination(href)}${titled})`;
}

/** Inline nodes as one line of Markdown (hard breaks make further lines). */
export function inlineMarkdown(nodes: readonly BlockJson[], ctx: RenderContext): string {
  return renderPieces(spans(nodes, ctx), '', '');
}

/** A paragraph's or heading's inline Markdown with every line start made safe. */
export function textBlockMarkdown(nodes: readonly BlockJson[], ctx: RenderContext): string {
  return inlineMarkdown(nodes, ctx).split('\n').map(escapeLineStart).join('\n');
}

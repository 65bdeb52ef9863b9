import type { BlockJson } from '../../editor/content/types';
import { absoluteDateLabel } from '../../editor/mentions/dateMention';
import { isBlockColour, isTextColour } from '../../editor/schema/attrs';
import {
  attrNumber,
  attrText,
  blockList,
  childrenOf,
  plainText,
  runsOf,
  type PageDocument,
  type RenderContext,
  type SyncedTrail,
} from './context';
import { EXPORT_CSS } from './htmlStyle';

const ENTITIES: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' };

/** Text safe inside an element or a double-quoted attribute. */
export function escapeHtml(text: string): string {
  return text.replace(/[&<>"]/g, (c) => ENTITIES[c]);
}

const SAFE_PREFIXES = ['http:', 'https:', 'mailto:', 'tel:', '#', '/', './', '../'];

/**
 * A link address as the page may carry it: web, mail and phone addresses,
 * fragments and relative paths pass; anything else with a scheme (script,
 * data, …) becomes "#".
 */
export function screenHref(href: unknown): string {
  if (typeof href !== 'string') return '#';
  const address = href.trim();
  const lower = address.toLowerCase();
  if (SAFE_PREFIXES.some((p) => lower.startsWith(p)) || !address.includes(':')) return address;
  return '#';
}

// Stored-file references are inert and blob addresses are the print's own;
// inline images may be raster data. Everything else goes through the link screen.
const RASTER_DATA = /^data:image\/(png|jpe?g|gif|webp|avif|bmp);/i;

/** A media address: the link screen, plus "local:" references, blob addresses and raster image data. */
export function screenMediaSrc(src: string, kind: string): string {
  const address = src.trim();
  if (/^(local|blob):/i.test(address)) return address;
  if (kind === 'image' && RASTER_DATA.test(address)) return address;
  return screenHref(address);
}

const attr = (name: string, value: string) => ` ${name}="${escapeHtml(value)}"`;

function wrapMark(type: string, attrs: Record<string, unknown> | undefined, inner: string): string {
  switch (type) {
    case 'bold':
      return `<strong>${inner}</strong>`;
    case 'italic':
      return `<em>${inner}</em>`;
    case 'underline':
      return `<u>${inner}</u>`;
    case 'strike':
      return `<s>${inner}</s>`;
    case 'code':
      return `<code>${inner}</code>`;
    case 'textColor':
      return isTextColour(attrs?.color) ? `<span${attr('class', `c-${attrs.color}`)}>${inner}</span>` : inner;
    case 'bgColor':
      return isTextColour(attrs?.color) ? `<mark${attr('class', `bg-${attrs.color}`)}>${inner}</mark>` : inner;
    case 'link':
      return `<a${attr('href', screenHref(attrs?.href))}>${inner}</a>`;
    default:
      return inner;
  }
}

function textNode(node: BlockJson): string {
  let out = escapeHtml(typeof node.text === 'string' ? node.text : '');
  for (const mark of Array.isArray(node.marks) ? node.marks : []) {
    if (mark && typeof mark.type === 'string') out = wrapMark(mark.type, mark.attrs, out);
  }
  return out;
}

function mention(node: BlockJson, ctx: RenderContext): string {
  const label = attrText(node, 'label') ?? '';
  switch (attrText(node, 'kind')) {
    case 'page': {
      const id = attrText(node, 'id');
      const target = id ? ctx.pageLink(id) : undefined;
      return target ? `<a class="mention"${attr('href', target.href)}>${escapeHtml(target.title)}</a>` : escapeHtml(label);
    }
    case 'date':
      return `<span class="mention">${escapeHtml(absoluteDateLabel(label, attrText(node, 'id')))}</span>`;
    default:
      return `<span class="mention">@${escapeHtml(label)}</span>`;
  }
}

function inline(nodes: readonly BlockJson[], ctx: RenderContext): string {
  let out = '';
  for (const node of nodes) {
    if (node.type === 'text') out += textNode(node);
    else if (node.type === 'hardBreak') out += '<br>';
    else if (node.type === 'mention') out += mention(node, ctx);
    else if (node.type === 'inlineMath') out += `<code class="math">${escapeHtml(attrText(node, 'latex') ?? '')}</code>`;
    else out += inline(childrenOf(node), ctx);
  }
  return out;
}

function colourClass(node: BlockJson): string {
  const colour = node.attrs?.blockColor;
  return isBlockColour(colour) ? attr('class', `block-${colour}`) : '';
}

function headingLevel(node: BlockJson): number {
  const level = attrNumber(node, 'level');
  return level !== null && Number.isInteger(level) && level >= 1 && level <= 3 ? level : 1;
}

function media(node: BlockJson, ctx: RenderContext): string {
  const src = attrText(node, 'src');
  if (!src) return '';
  const kind = attrText(node, 'kind') ?? 'image';
  const address = attr('src', screenMediaSrc(ctx.fileUrl(src), kind));
  const caption = attrText(node, 'caption') ?? '';
  const name = attrText(node, 'name') ?? '';
  let inner: string;
  if (kind === 'image') inner = `<img${address}${attr('alt', caption || name)}>`;
  else if (kind === 'video') inner = `<video controls${address}></video>`;
  else if (kind === 'audio') inner = `<audio controls${address}></audio>`;
  else inner = `<a${attr('href', screenMediaSrc(ctx.fileUrl(src), kind))}>${escapeHtml(name || 'File')}</a>`;
  return `<figure>${inner}${caption ? `<figcaption>${escapeHtml(caption)}</figcaption>` : ''}</figure>`;
}

function details(node: BlockJson, ctx: RenderContext, trail: SyncedTrail): string {
  const parts = childrenOf(node);
  let summary = inline(childrenOf(parts.find((p) => p.type === 'detailsSummary') ?? { type: 'none' }), ctx);
  const level = attrNumber(node, 'level') ?? 0;
  if (Number.isInteger(level) && level >= 1 && level <= 3) summary = `<h${level}>${summary}</h${level}>`;
  const content = blocks(childrenOf(parts.find((p) => p.type === 'detailsContent') ?? { type: 'none' }), ctx, trail);
  return `<details open${colourClass(node)}><summary>${summary}</summary>${content}</details>`;
}

function table(node: BlockJson, ctx: RenderContext, trail: SyncedTrail): string {
  const rows = childrenOf(node).map((row) => {
    const cells = childrenOf(row).map((cell) => {
      const tag = cell.type === 'tableHeader' ? 'th' : 'td';
      return `<${tag}>${blocks(childrenOf(cell), ctx, trail)}</${tag}>`;
    });
    return `<tr>${cells.join('')}</tr>`;
  });
  return `<table>${rows.join('')}</table>`;
}

function database(node: BlockJson, ctx: RenderContext): string {
  const id = attrText(node, 'databaseId');
  const found = id ? ctx.database(id, attrText(node, 'viewSet') || 'main') : undefined;
  if (!found) return '';
  const name = escapeHtml(found.name || 'Untitled');
  const title = found.href ? `<a${attr('href', found.href)}>${name}</a>` : name;
  const [header = [], ...body] = found.rows;
  const cells = (row: readonly string[], tag: string) =>
    header.map((_, i) => `<${tag}>${escapeHtml(row[i] ?? '')}</${tag}>`).join('');
  const head = `<thead><tr>${cells(header, 'th')}</tr></thead>`;
  const rows = body.map((r) => `<tr>${cells(r, 'td')}</tr>`).join('');
  return `<section class="database"><h3>${title}</h3><table>${head}<tbody>${rows}</tbody></table></section>`;
}

function listItems(node: BlockJson, ctx: RenderContext, trail: SyncedTrail, before: (li: BlockJson) => string = () => ''): string {
  return childrenOf(node)
    .map((li) => `<li${colourClass(li)}>${before(li)}${blocks(childrenOf(li), ctx, trail)}</li>`)
    .join('');
}

function run(r: BlockJson | BlockJson[], ctx: RenderContext, trail: SyncedTrail): string {
  return Array.isArray(r) ? inline(r, ctx) : block(r, ctx, trail);
}

function block(node: BlockJson, ctx: RenderContext, trail: SyncedTrail): string {
  const content = childrenOf(node);
  switch (node.type) {
    case 'paragraph':
      return `<p${colourClass(node)}>${inline(content, ctx)}</p>`;
    case 'heading': {
      const level = headingLevel(node);
      return `<h${level}${colourClass(node)}>${inline(content, ctx)}</h${level}>`;
    }
    case 'bulletList':
      return `<ul>${listItems(node, ctx, trail)}</ul>`;
    case 'orderedList': {
      const start = attrNumber(node, 'start');
      return `<ol start="${start !== null && Number.isInteger(start) ? start : 1}">${listItems(node, ctx, trail)}</ol>`;
    }
    case 'taskList':
      return `<ul class="tasks">${listItems(node, ctx, trail, (li) => `<input type="checkbox" disabled${li.attrs?.checked === true ? ' checked' : ''}> `)}</ul>`;
    case 'blockquote':
      return `<blockquote${colourClass(node)}>${blocks(content, ctx, trail)}</blockquote>`;
    case 'callout': {
      const icon = escapeHtml(attrText(node, 'icon') || '💡');
      const cls = isBlockColour(node.attrs?.blockColor) ? ` block-${node.attrs.blockColor as string}` : '';
      return `<aside class="callout${cls}"><span class="callout-icon">${icon}</span><div>${blocks(content, ctx, trail)}</div></aside>`;
    }
    case 'codeBlock':
      return `<pre><code>${escapeHtml(plainText(content))}</code></pre>`;
    case 'horizontalRule':
      return '<hr>';
    case 'details':
      return details(node, ctx, trail);
    case 'media':
      return media(node, ctx);
    case 'bookmark':
    case 'embed': {
      const url = attrText(node, 'url');
      if (!url) return '';
      return `<p class="bookmark"><a${attr('href', screenHref(url))}>${escapeHtml(attrText(node, 'title') || url)}</a></p>`;
    }
    case 'columnList':
      return `<div class="columns">${content.map((c) => `<div class="column">${blocks(childrenOf(c), ctx, trail)}</div>`).join('')}</div>`;
    case 'table':
      return table(node, ctx, trail);
    case 'blockMath':
      return `<pre class="math">${escapeHtml(attrText(node, 'latex') ?? '')}</pre>`;
    case 'pageBlock': {
      const id = attrText(node, 'pageId');
      const target = id ? ctx.pageLink(id) : undefined;
      return target ? `<p class="page-link">📄 <a${attr('href', target.href)}>${escapeHtml(target.title)}</a></p>` : '';
    }
    case 'database':
      return database(node, ctx);
    case 'syncedBlock': {
      const id = attrText(node, 'syncedId');
      return !id || trail.includes(id) ? '' : blocks(blockList(ctx.synced(id)), ctx, [...trail, id]);
    }
    case 'toc':
    case 'breadcrumb':
    case 'buttonBlock':
      return '';
    case 'text':
    case 'hardBreak':
    case 'mention':
    case 'inlineMath':
      return inline([node], ctx);
    default:
      return blocks(content, ctx, trail);
  }
}

function blocks(list: readonly BlockJson[], ctx: RenderContext, trail: SyncedTrail): string {
  return runsOf(list)
    .map((r) => run(r, ctx, trail))
    .filter((t) => t !== '')
    .join('\n');
}

/** Blocks as HTML; all text is escaped and every address screened. */
export function htmlBlocks(list: readonly BlockJson[], ctx: RenderContext): string {
  return blocks(blockList(list), ctx, []);
}

/** A complete HTML document for one page, with its own style sheet. */
export function htmlPage(page: PageDocument, ctx: RenderContext): string {
  const title = escapeHtml(page.title || 'Untitled');
  const icon = page.icon ? `${escapeHtml(page.icon)} ` : '';
  const props = page.props ?? [];
  const propTable =
    props.length === 0
      ? ''
      : `<table class="props">${props.map((p) => `<tr><td>${escapeHtml(p.name)}</td><td>${escapeHtml(p.value)}</td></tr>`).join('')}</table>\n`;
  return [
    '<!doctype html>',
    '<html lang="en">',
    '<head>',
    '<meta charset="utf-8">',
    '<meta name="viewport" content="width=device-width,initial-scale=1">',
    `<title>${title}</title>`,
    `<style>\n${EXPORT_CSS}\n</style>`,
    '</head>',
    '<body>',
    '<article>',
    `<h1>${icon}${title}</h1>`,
    `${propTable}${htmlBlocks(page.blocks, ctx)}`,
    '</article>',
    '</body>',
    '</html>',
    '',
  ].join('\n');
}

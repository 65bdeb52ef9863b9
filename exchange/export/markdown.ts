import type { BlockJson } from '../../editor/content/types';
import { absoluteDateLabel } from '../../editor/mentions/dateMention';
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

const SPECIAL = /[\\`*_[\]#<>|]/g;

/** Text with a backslash before each character Markdown would read as syntax. */
export function escapeMarkdown(text: string): string {
  return text.replace(SPECIAL, (c) => `\\${c}`);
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

const hasMark = (node: BlockJson, type: string) => Array.isArray(node.marks) && node.marks.some((m) => m?.type === type);

function markAttr(node: BlockJson, type: string, key: string): string | null {
  const mark = Array.isArray(node.marks) ? node.marks.find((m) => m?.type === type) : undefined;
  const value = mark?.attrs?.[key];
  return typeof value === 'string' ? value : null;
}

function textNode(node: BlockJson): string {
  const raw = typeof node.text === 'string' ? node.text : '';
  let out = hasMark(node, 'code') ? `\`${raw.replace(/`/g, '\\`')}\`` : escapeMarkdown(raw);
  if (hasMark(node, 'bold')) out = `**${out}**`;
  if (hasMark(node, 'italic')) out = `_${out}_`;
  if (hasMark(node, 'strike')) out = `~~${out}~~`;
  if (hasMark(node, 'underline')) out = `<u>${out}</u>`;
  if (hasMark(node, 'link')) out = `[${out}](${markAttr(node, 'link', 'href') ?? ''})`;
  return out;
}

function pageLinkText(ctx: RenderContext, pageId: string | null): string | null {
  const target = pageId ? ctx.pageLink(pageId) : undefined;
  return target ? `[${escapeMarkdown(target.title)}](${uriEncode(target.href)})` : null;
}

function mention(node: BlockJson, ctx: RenderContext): string {
  const label = attrText(node, 'label') ?? '';
  switch (attrText(node, 'kind')) {
    case 'page':
      return pageLinkText(ctx, attrText(node, 'id')) ?? escapeMarkdown(label);
    case 'date':
      return escapeMarkdown(absoluteDateLabel(label, attrText(node, 'id')));
    default:
      return escapeMarkdown(`@${label}`);
  }
}

function inline(nodes: readonly BlockJson[], ctx: RenderContext): string {
  let out = '';
  for (const node of nodes) {
    if (node.type === 'text') out += textNode(node);
    else if (node.type === 'hardBreak') out += '  \n';
    else if (node.type === 'mention') out += mention(node, ctx);
    else if (node.type === 'inlineMath') out += `$${attrText(node, 'latex') ?? ''}$`;
    else out += inline(childrenOf(node), ctx);
  }
  return out;
}

/** Prefixes every non-empty line. */
function indent(text: string, prefix: string): string {
  return text
    .split('\n')
    .map((line) => (line === '' ? line : prefix + line))
    .join('\n');
}

// A list item: the marker before its first block, the rest (and the first
// block's own further lines) indented so they stay inside the item.
function item(marker: string, width: number, node: BlockJson, ctx: RenderContext, trail: SyncedTrail): string {
  const [first, ...rest] = runsOf(childrenOf(node));
  const pad = ' '.repeat(width);
  const [line, ...more] = (first === undefined ? '' : run(first, ctx, trail)).split('\n');
  const after = [indent(more.join('\n'), pad), indent(rest.map((r) => run(r, ctx, trail)).filter((t) => t !== '').join('\n\n'), pad)];
  return [marker + line, ...after.filter((t) => t !== '')].join('\n');
}

function quote(text: string): string {
  return text
    .split('\n')
    .map((line) => (line === '' ? '>' : `> ${line}`))
    .join('\n');
}

function fence(code: string): string {
  // Longer than any run of backticks inside, and never shorter than three.
  const longest = Math.max(0, ...(code.match(/`+/g) ?? []).map((r) => r.length));
  return '`'.repeat(Math.max(3, longest + 1));
}

/** Cells as one pipe table row; "|" is escaped again and line feeds become spaces. */
function pipeRow(cells: readonly string[]): string {
  return `| ${cells.map((c) => c.replace(/\|/g, '\\|').replace(/\r?\n/g, ' ')).join(' | ')} |`;
}

function pipeTable(rows: readonly (readonly string[])[]): string {
  const [header, ...body] = rows;
  if (!header || header.length === 0) return '';
  const width = header.length;
  const fit = (row: readonly string[]) => Array.from({ length: width }, (_, i) => row[i] ?? '');
  return [pipeRow(header), pipeRow(header.map(() => '---')), ...body.map((r) => pipeRow(fit(r)))].join('\n');
}

// A table cell is one line: the inline Markdown of its blocks, nested blocks flattened.
function cellText(list: readonly BlockJson[], ctx: RenderContext): string {
  return runsOf(list)
    .map((r) => (Array.isArray(r) ? inline(r, ctx) : cellText(childrenOf(r), ctx)))
    .filter((t) => t !== '')
    .join(' ');
}

function table(node: BlockJson, ctx: RenderContext): string {
  return pipeTable(childrenOf(node).map((row) => childrenOf(row).map((cell) => cellText(childrenOf(cell), ctx))));
}

function media(node: BlockJson, ctx: RenderContext): string {
  const src = attrText(node, 'src');
  if (!src) return '';
  const kind = attrText(node, 'kind');
  const label = escapeMarkdown(attrText(node, 'caption') || attrText(node, 'name') || kind || 'file');
  const address = uriEncode(ctx.fileUrl(src));
  return (kind ?? 'image') === 'image' ? `![${label}](${address})` : `[${label}](${address})`;
}

function details(node: BlockJson, ctx: RenderContext, trail: SyncedTrail): string {
  const parts = childrenOf(node);
  const summary = inline(childrenOf(parts.find((p) => p.type === 'detailsSummary') ?? { type: 'none' }), ctx);
  const content = blocks(childrenOf(parts.find((p) => p.type === 'detailsContent') ?? { type: 'none' }), ctx, trail);
  const level = attrNumber(node, 'level') ?? 0;
  if (Number.isInteger(level) && level >= 1 && level <= 3) {
    const head = `${'#'.repeat(level)} ${summary}`;
    return content === '' ? head : `${head}\n${content}`;
  }
  const head = `- ${summary}`;
  return content === '' ? head : `${head}\n${indent(content, '  ')}`;
}

function database(node: BlockJson, ctx: RenderContext): string {
  const id = attrText(node, 'databaseId');
  const found = id ? ctx.database(id, attrText(node, 'viewSet') || 'main') : undefined;
  if (!found) return '';
  const name = escapeMarkdown(found.name || 'Untitled');
  const head = found.href ? `**[${name}](${uriEncode(found.href)})**` : `**${name}**`;
  const rows = found.rows.map((r) => r.map((c) => escapeMarkdown(c)));
  const body = pipeTable(rows);
  return body === '' ? head : `${head}\n\n${body}`;
}

function synced(node: BlockJson, ctx: RenderContext, trail: SyncedTrail): string {
  const id = attrText(node, 'syncedId');
  if (!id || trail.includes(id)) return '';
  return blocks(blockList(ctx.synced(id)), ctx, [...trail, id]);
}

function run(r: BlockJson | BlockJson[], ctx: RenderContext, trail: SyncedTrail): string {
  return Array.isArray(r) ? inline(r, ctx) : block(r, ctx, trail);
}

function block(node: BlockJson, ctx: RenderContext, trail: SyncedTrail): string {
  const content = childrenOf(node);
  switch (node.type) {
    case 'paragraph':
      return inline(content, ctx);
    case 'heading': {
      const level = attrNumber(node, 'level');
      const hashes = level !== null && Number.isInteger(level) && level >= 1 && level <= 6 ? level : 1;
      return `${'#'.repeat(hashes)} ${inline(content, ctx)}`;
    }
    case 'bulletList':
      return content.map((li) => item('- ', 2, li, ctx, trail)).join('\n');
    case 'orderedList': {
      const start = attrNumber(node, 'start');
      const first = start !== null && Number.isInteger(start) ? start : 1;
      return content
        .map((li, i) => {
          const marker = `${first + i}.`;
          return item(`${marker} `, marker.length + 1, li, ctx, trail);
        })
        .join('\n');
    }
    case 'taskList':
      return content.map((li) => item(li.attrs?.checked === true ? '- [x] ' : '- [ ] ', 2, li, ctx, trail)).join('\n');
    case 'blockquote':
      return quote(blocks(content, ctx, trail));
    case 'callout': {
      const body = blocks(content, ctx, trail);
      return quote(`${attrText(node, 'icon') || '💡'} ${body}`);
    }
    case 'codeBlock': {
      const code = plainText(content);
      const language = attrText(node, 'language');
      const marks = fence(code);
      return `${marks}${language && language !== 'plaintext' ? language : ''}\n${code}\n${marks}`;
    }
    case 'horizontalRule':
      return '---';
    case 'details':
      return details(node, ctx, trail);
    case 'media':
      return media(node, ctx);
    case 'bookmark':
    case 'embed': {
      const url = attrText(node, 'url');
      if (!url) return '';
      return `[${escapeMarkdown(attrText(node, 'title') || url)}](${url})`;
    }
    case 'columnList':
      return blocks(content.flatMap(childrenOf), ctx, trail);
    case 'table':
      return table(node, ctx);
    case 'blockMath':
      return `$$\n${attrText(node, 'latex') ?? ''}\n$$`;
    case 'pageBlock':
      return pageLinkText(ctx, attrText(node, 'pageId')) ?? '';
    case 'database':
      return database(node, ctx);
    case 'syncedBlock':
      return synced(node, ctx, trail);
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
    .join('\n\n');
}

/** Blocks as Markdown, joined with blank lines; nothing is ever thrown for a damaged block. */
export function markdownBlocks(list: readonly BlockJson[], ctx: RenderContext): string {
  return blocks(blockList(list), ctx, []);
}

/** A whole page: its title as the first heading, the row properties, then its blocks. */
export function markdownPage(page: PageDocument, ctx: RenderContext): string {
  const parts = [`# ${escapeMarkdown(page.title || 'Untitled')}`];
  const props = (page.props ?? []).map((p) => `${escapeMarkdown(p.name)}: ${escapeMarkdown(p.value)}`);
  if (props.length > 0) parts.push(props.join('  \n'));
  const body = markdownBlocks(page.blocks, ctx).replace(/\n{3,}/g, '\n\n');
  if (body !== '') parts.push(body);
  return `${parts.join('\n\n')}\n`;
}

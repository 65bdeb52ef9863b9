import type { BlockJson } from '../../editor/content/types';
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
import { escapeMarkdown, inlineMarkdown, linkDestination, pageLinkMarkdown, textBlockMarkdown, uriEncode } from './markdownInline';

export { escapeMarkdown, uriEncode } from './markdownInline';

/** Prefixes every non-empty line. */
function indent(text: string, prefix: string): string {
  return text
    .split('\n')
    .map((line) => (line === '' ? line : prefix + line))
    .join('\n');
}

// A list item: the marker before its first block, the rest (and the first
// block's own further lines) indented so they stay inside the item. An item
// that opens with a block (its paragraph empty) writes that block after the marker.
function item(marker: string, width: number, node: BlockJson, ctx: RenderContext, trail: SyncedTrail): string {
  let runs = runsOf(childrenOf(node));
  const [head, next] = runs;
  if (head !== undefined && !Array.isArray(head) && head.type === 'paragraph' && childrenOf(head).length === 0 && next !== undefined && !Array.isArray(next) && next.type !== 'paragraph') {
    runs = runs.slice(1);
  }
  const [firstRun, secondRun] = runs;
  const texts = sequence(runs, ctx, trail);
  // A rule after the marker must not read as a rule of its own ("- ---").
  if (firstRun !== undefined && !Array.isArray(firstRun) && firstRun.type === 'horizontalRule') texts[0] = marker.startsWith('-') ? '***' : '---';
  const [first, ...rest] = texts;
  const pad = ' '.repeat(width);
  const [line, ...more] = (first ?? '').split('\n');
  const head1 = [line === '' ? marker.trimEnd() : marker + line, indent(more.join('\n'), pad)].filter((t) => t !== '').join('\n');
  const body = indent(rest.filter((t) => t !== '').join('\n\n'), pad);
  if (body === '') return head1;
  // Only a list may follow the first block on the next line; anything else would join its paragraph.
  return `${head1}${interruptsParagraph(secondRun) ? '\n' : '\n\n'}${body}`;
}

function interruptsParagraph(r: BlockJson | BlockJson[] | undefined): boolean {
  if (r === undefined || Array.isArray(r)) return false;
  if (r.type === 'bulletList' || r.type === 'taskList') return true;
  return r.type === 'orderedList' && (attrNumber(r, 'start') ?? 1) === 1;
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

function codeBlock(node: BlockJson): string {
  const code = plainText(childrenOf(node));
  const language = attrText(node, 'language');
  const marks = fence(code);
  const info = language && language !== 'plaintext' ? language : '';
  return code === '' ? `${marks}${info}\n${marks}` : `${marks}${info}\n${code}\n${marks}`;
}

// Two lists in a row read as one unless their markers differ: each list of a
// family written right after another of that family takes the other marker.
type ListFamily = 'bullet' | 'ordered' | null;

function familyOf(r: BlockJson | BlockJson[]): ListFamily {
  if (Array.isArray(r)) return null;
  if (r.type === 'bulletList' || r.type === 'taskList') return 'bullet';
  if (r.type === 'details' && !isToggleHeading(r)) return 'bullet';
  return r.type === 'orderedList' ? 'ordered' : null;
}

function isToggleHeading(node: BlockJson): boolean {
  const level = attrNumber(node, 'level') ?? 0;
  return Number.isInteger(level) && level >= 1 && level <= 3;
}

function list(node: BlockJson, alternate: boolean, ctx: RenderContext, trail: SyncedTrail): string {
  const content = childrenOf(node);
  const bullet = alternate ? '*' : '-';
  if (node.type === 'orderedList') {
    const start = attrNumber(node, 'start');
    const first = start !== null && Number.isInteger(start) ? start : 1;
    return content
      .map((li, i) => {
        const marker = `${first + i}${alternate ? ')' : '.'}`;
        return item(`${marker} `, marker.length + 1, li, ctx, trail);
      })
      .join('\n');
  }
  if (node.type === 'taskList') return content.map((li) => item(li.attrs?.checked === true ? `${bullet} [x] ` : `${bullet} [ ] `, 2, li, ctx, trail)).join('\n');
  if (node.type === 'details') return details(node, bullet, ctx, trail);
  return content.map((li) => item(`${bullet} `, 2, li, ctx, trail)).join('\n');
}

/** Each run as Markdown, lists alternating their markers where they follow one another. */
function sequence(runs: readonly (BlockJson | BlockJson[])[], ctx: RenderContext, trail: SyncedTrail): string[] {
  let previous: ListFamily = null;
  let alternate = false;
  return runs.map((r) => {
    const family = familyOf(r);
    if (family === null) {
      previous = null;
      return run(r, ctx, trail);
    }
    alternate = family === previous ? !alternate : false;
    previous = family;
    return list(r as BlockJson, alternate, ctx, trail);
  });
}

// Every "|" not already escaped (in code, say) gets a backslash, so it never splits the cell.
const escapeCellPipes = (cell: string) => cell.replace(/(\\*)\|/g, (m, slashes: string) => (slashes.length % 2 === 1 ? m : `${slashes}\\|`));

/** Cells as one pipe table row; unescaped "|" are escaped and line feeds become spaces. */
function pipeRow(cells: readonly string[]): string {
  return `| ${cells.map((c) => escapeCellPipes(c).replace(/\r?\n/g, ' ')).join(' | ')} |`;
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
    .map((r) => (Array.isArray(r) ? inlineMarkdown(r, ctx) : cellText(childrenOf(r), ctx)))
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
  return (kind ?? 'image') === 'image' ? `![${label}](${linkDestination(address)})` : `[${label}](${linkDestination(address)})`;
}

function details(node: BlockJson, bullet: string, ctx: RenderContext, trail: SyncedTrail): string {
  const parts = childrenOf(node);
  const summary = inlineMarkdown(childrenOf(parts.find((p) => p.type === 'detailsSummary') ?? { type: 'none' }), ctx);
  const content = blocks(childrenOf(parts.find((p) => p.type === 'detailsContent') ?? { type: 'none' }), ctx, trail);
  const level = attrNumber(node, 'level') ?? 0;
  if (Number.isInteger(level) && level >= 1 && level <= 3) {
    const head = `${'#'.repeat(level)} ${summary}`;
    return content === '' ? head : `${head}\n${content}`;
  }
  const head = `${bullet} ${summary}`;
  return content === '' ? head : `${head}\n${indent(content, '  ')}`;
}

function database(node: BlockJson, ctx: RenderContext): string {
  const id = attrText(node, 'databaseId');
  const found = id ? ctx.database(id, attrText(node, 'viewSet') || 'main') : undefined;
  if (!found) return '';
  const name = escapeMarkdown(found.name || 'Untitled');
  const head = found.href ? `**[${name}](${linkDestination(uriEncode(found.href))})**` : `**${name}**`;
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
  return Array.isArray(r) ? textBlockMarkdown(r, ctx) : block(r, ctx, trail);
}

function block(node: BlockJson, ctx: RenderContext, trail: SyncedTrail): string {
  const content = childrenOf(node);
  switch (node.type) {
    case 'paragraph':
      return textBlockMarkdown(content, ctx);
    case 'heading': {
      const level = attrNumber(node, 'level');
      const hashes = level !== null && Number.isInteger(level) && level >= 1 && level <= 6 ? level : 1;
      return `${'#'.repeat(hashes)} ${textBlockMarkdown(content, ctx)}`;
    }
    case 'bulletList':
    case 'orderedList':
    case 'taskList':
      return list(node, false, ctx, trail);
    case 'blockquote':
      return quote(blocks(content, ctx, trail));
    case 'callout': {
      const body = blocks(content, ctx, trail);
      return quote(`${attrText(node, 'icon') || '💡'} ${body}`);
    }
    case 'codeBlock':
      return codeBlock(node);
    case 'horizontalRule':
      return '---';
    case 'details':
      return details(node, '-', ctx, trail);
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
      return pageLinkMarkdown(ctx, attrText(node, 'pageId')) ?? '';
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
      return inlineMarkdown([node], ctx);
    default:
      return blocks(content, ctx, trail);
  }
}

function blocks(list: readonly BlockJson[], ctx: RenderContext, trail: SyncedTrail): string {
  return sequence(runsOf(list), ctx, trail)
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

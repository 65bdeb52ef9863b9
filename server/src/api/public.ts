/**
 * Public reads of published pages: their block JSON (for duplicating), the
 * files those pages refer to, and a plain read-only HTML rendering. Nothing
 * that is not published, or below a page published without its sub-pages, is served.
 */
import { isLive } from '../../../core/workspace/page';
import type { BlockJson } from '../../../editor/content/types';
import { HttpError } from '../http/respond';
import type { Route } from '../http/router';
import { collectFileRefs, pageBlocks } from '../pageContent';
import type { PublishedRecord } from '../storage/types';
import { loadWorkspaceTree } from '../workspaceTree';
import { isId, type ApiDeps } from './context';
import { sendFile } from './files';
import { isSlug } from './pages';

export const NOT_PUBLISHED = 'This page isn’t published.';

export interface PublicPage {
  readonly id: string;
  readonly parentId: string | null;
  readonly title: string;
  readonly icon: string | null;
  readonly cover: string | null;
  readonly blocks: BlockJson[];
}

/** The published pages of a slug, the top page first; 404 when there is none. */
export async function publishedPages(deps: ApiDeps, slug: string): Promise<{ publication: PublishedRecord; pages: PublicPage[] }> {
  if (!isSlug(slug)) throw new HttpError(404, NOT_PUBLISHED);
  const publication = await deps.storage.publicationBySlug(slug);
  if (!publication) throw new HttpError(404, NOT_PUBLISHED);
  const tree = await loadWorkspaceTree(deps.storage, publication.workspaceId);
  const top = tree.page(publication.pageId);
  if (!top || !isLive(top)) throw new HttpError(404, NOT_PUBLISHED);
  const list = [top, ...(publication.subpages ? tree.descendants(top.id) : [])];
  const pages: PublicPage[] = [];
  for (const page of list) {
    pages.push({
      id: page.id,
      // The top page's own parent is not published, so its id stays private.
      parentId: page.id === top.id ? null : page.parentId,
      title: page.title,
      icon: page.icon,
      cover: page.cover,
      blocks: await pageBlocks(deps.storage, publication.workspaceId, page.id),
    });
  }
  return { publication, pages };
}

const escapeHtml = (text: string) =>
  text.replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c] ?? c);

function inlineText(block: BlockJson): string {
  if (block.type === 'text') return block.text ?? '';
  if (block.type === 'hardBreak') return '\n';
  if (block.type === 'mention') return String(block.attrs?.label ?? '');
  return (block.content ?? []).map(inlineText).join('');
}

const TAGS: Record<string, string> = {
  paragraph: 'p',
  blockquote: 'blockquote',
  bulletList: 'ul',
  orderedList: 'ol',
  taskList: 'ul',
  listItem: 'li',
  taskItem: 'li',
  codeBlock: 'pre',
  callout: 'aside',
  table: 'table',
  tableRow: 'tr',
  tableHeader: 'th',
  tableCell: 'td',
};

/** Escaped HTML of blocks: structure from a fixed table, text always escaped, no stored HTML, links or styles. */
function renderBlocks(blocks: readonly BlockJson[], depth = 0): string {
  if (depth > 50) return '';
  return blocks
    .map((block) => {
      const kids = block.content ?? [];
      const hasBlocks = kids.some((k) => k.type !== 'text' && k.type !== 'hardBreak' && k.type !== 'mention' && k.type !== 'inlineMath');
      if (block.type === 'heading') {
        const level = Math.min(3, Math.max(1, Number(block.attrs?.level) || 1)) + 1;
        return `<h${level}>${escapeHtml(inlineText(block))}</h${level}>`;
      }
      if (block.type === 'horizontalRule') return '<hr>';
      const tag = TAGS[block.type] ?? 'div';
      const inner = hasBlocks ? renderBlocks(kids, depth + 1) : escapeHtml(inlineText(block));
      return inner ? `<${tag}>${inner}</${tag}>` : '';
    })
    .join('\n');
}

function renderPage(pages: readonly PublicPage[], indexable: boolean): string {
  const title = escapeHtml(pages[0].title || 'Untitled');
  const sections = pages
    .map((page) => `<article><h1>${escapeHtml(page.title || 'Untitled')}</h1>\n${renderBlocks(page.blocks)}</article>`)
    .join('\n');
  return `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
${indexable ? '' : '<meta name="robots" content="noindex">'}
<title>${title}</title>
<style>body{font:16px/1.6 system-ui,sans-serif;max-width:46rem;margin:3rem auto;padding:0 1rem;color:#37352f}pre{white-space:pre-wrap;background:#f7f6f3;padding:.75rem}aside{background:#f7f6f3;padding:.75rem}article+article{border-top:1px solid #e9e9e7;margin-top:2rem}</style>
</head><body>
${sections}
</body></html>`;
}

export function publicRoutes(deps: ApiDeps): Route[] {
  return [
    {
      method: 'GET',
      path: '/api/public/:slug',
      handler: async ({ params }) => {
        const { publication, pages } = await publishedPages(deps, params.slug);
        return { pages, duplicate: publication.duplicate, indexable: publication.indexable };
      },
    },
    {
      method: 'GET',
      path: '/p/:slug/files/:fileId',
      handler: async ({ res, params }) => {
        if (!isId(params.fileId)) throw new HttpError(404, 'File not found');
        const { publication, pages } = await publishedPages(deps, params.slug);
        const refs = collectFileRefs(pages.map((p) => [p.icon, p.cover, p.blocks]));
        if (!refs.has(params.fileId)) throw new HttpError(404, 'File not found');
        const file = await deps.storage.getFile(publication.workspaceId, params.fileId);
        if (!file) throw new HttpError(404, 'File not found');
        sendFile(res, file, 'public, max-age=60');
        return undefined;
      },
    },
    {
      method: 'GET',
      path: '/p/:slug',
      handler: async ({ res, params }) => {
        const { publication, pages } = await publishedPages(deps, params.slug);
        const html = renderPage(pages, publication.indexable);
        res.writeHead(200, {
          'content-type': 'text/html; charset=utf-8',
          'content-length': String(Buffer.byteLength(html)),
          // Nothing on this page runs or loads: only its own inline style.
          'content-security-policy': "default-src 'none'; style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'",
          'x-content-type-options': 'nosniff',
          'referrer-policy': 'no-referrer',
          'cache-control': 'public, max-age=60',
          ...(publication.indexable ? {} : { 'x-robots-tag': 'noindex' }),
        });
        res.end(html);
        return undefined;
      },
    },
  ];
}

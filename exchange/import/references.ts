// The shared steps that put a body into a page: files stored once, images and
// linked files as media blocks, links between imported files as page mentions.
import { mediaTypeFor } from '../../core/files/mediaTypes';
import { ID_LENGTH, newId } from '../../core/shared/newId';
import { appendBlocks, contentFragment, pageText, scanContent } from '../../editor/content/blocks';
import { boundHtmlDepth, htmlToBlocks } from '../../editor/paste/convert';
import type { BlockJson } from '../../editor/content/types';
import { pageFinished, pause, type ImportContext } from './context';
import { extensionOf, hasScheme, lastSegment, resolveTarget, withoutExtension } from './names';

export const missingImage = (src: string) => `Missing image ${src}`;

const KINDS: Readonly<Record<string, readonly string[]>> = {
  image: ['png', 'jpg', 'jpeg', 'gif', 'webp', 'svg', 'avif', 'bmp'],
  video: ['mp4', 'webm', 'mov', 'm4v'],
  audio: ['mp3', 'wav', 'ogg', 'm4a', 'flac'],
};
// Links to these are pages of the import, never attachments.
const PAGE_EXTENSIONS = new Set(['md', 'markdown', 'html', 'htm', 'csv']);

/** Which media block a file of this name becomes. */
export function mediaKindOf(name: string): 'image' | 'video' | 'audio' | 'file' {
  const ext = extensionOf(name);
  for (const [kind, extensions] of Object.entries(KINDS)) if (extensions.includes(ext)) return kind as 'image' | 'video' | 'audio';
  return 'file';
}

/** Stores a file of the set as an attachment, once per path; gives its reference. */
export async function storeFile(ctx: ImportContext, path: string): Promise<string | null> {
  const known = ctx.savedFiles.get(path);
  if (known) return known;
  const file = ctx.vfs.get(path);
  if (!file) return null;
  const name = lastSegment(path);
  const ref = await ctx.saveFile(file.data, name, mediaTypeFor(name));
  ctx.stats.files++;
  ctx.savedFiles.set(path, ref);
  return ref;
}

/** The `figure` the schema reads as a media block. */
export function mediaFigure(doc: Document, ref: string, name: string, caption?: string): HTMLElement {
  const figure = doc.createElement('figure');
  figure.setAttribute('data-type', 'media');
  figure.setAttribute('data-kind', mediaKindOf(name));
  figure.setAttribute('data-src', ref);
  figure.setAttribute('data-name', name);
  if (caption) figure.setAttribute('data-caption', caption);
  return figure;
}

/** Parses HTML into a detached document: nothing in it loads or runs; markup nested past the limit is flattened first. */
export function parseHtml(html: string): Document {
  return new DOMParser().parseFromString(boundHtmlDepth(html), 'text/html');
}

/** About how much HTML one part of a body holds; a longer body is cleaned, converted and appended a part at a time. */
export const HTML_PART_CHARS = 32 * 1024;

const isPlainWrapper = (el: Element) => ['DIV', 'SECTION', 'ARTICLE', 'MAIN'].includes(el.tagName) && el.attributes.length === 0;

/**
 * A long body cut between top-level nodes into parts of about HTML_PART_CHARS
 * each (a lone wrapper without attributes, which contributes nothing of its own, is looked through).
 * A short body is one part, unchanged.
 */
export function htmlParts(html: string): string[] {
  if (html.length <= HTML_PART_CHARS) return [html];
  const doc = parseHtml(html);
  let root: Element = doc.body;
  while (root.children.length === 1 && isPlainWrapper(root.children[0]) && [...root.childNodes].every((n) => n === root.children[0] || (n.textContent ?? '').trim() === '')) {
    root = root.children[0];
  }
  const parts: string[] = [];
  let holder = doc.createElement('div');
  let size = 0;
  for (const node of [...root.childNodes]) {
    holder.appendChild(node);
    size += node.nodeType === 1 ? (node as Element).outerHTML.length : (node.textContent ?? '').length;
    if (size >= HTML_PART_CHARS) {
      parts.push(holder.innerHTML);
      holder = doc.createElement('div');
      size = 0;
    }
  }
  if (holder.childNodes.length > 0) parts.push(holder.innerHTML);
  return parts;
}

/** The most appends one body is written in. */
const MAX_APPENDS = 200;

/** Resolves the references of each part of a body in turn, letting the page have its turns between them. */
export async function resolveParts(ctx: ImportContext, parts: readonly string[], folder: string, finish: (part: string) => string = (part) => part): Promise<string[]> {
  const out: string[] = [];
  for (const part of parts) {
    const finished = finish(part);
    await pause(ctx);
    out.push(await resolveReferences(ctx, finished, folder));
    await pause(ctx);
  }
  return out;
}

const isStoredRef = (src: string) => src.startsWith('local:');
const stays = (src: string) => src === '' || /^(https?|data):/i.test(src);

/** A page mention of an imported page, as the schema reads it. */
export function pageMention(doc: Document, id: string, title: string): HTMLElement {
  const span = doc.createElement('span');
  span.setAttribute('data-type', 'mention');
  span.setAttribute('data-kind', 'page');
  span.setAttribute('data-id', id);
  span.setAttribute('data-label', title);
  span.setAttribute('data-mentionid', newId(ID_LENGTH.mention));
  span.textContent = title;
  return span;
}

/**
 * Rewrites a page's HTML for the workspace: images and links to files of the
 * set become media blocks (stored once), links to imported pages become
 * mentions; an image that is nowhere to be found is dropped with a warning.
 */
export async function resolveReferences(ctx: ImportContext, html: string, folder: string): Promise<string> {
  const doc = parseHtml(html);
  for (const img of [...doc.body.querySelectorAll('img')]) {
    const src = (img.getAttribute('src') ?? '').trim();
    const alt = img.getAttribute('alt') ?? '';
    if (isStoredRef(src)) {
      img.replaceWith(mediaFigure(doc, src, alt || 'image.png', alt));
      continue;
    }
    if (stays(src)) continue;
    const path = resolveTarget(folder, src);
    const ref = ctx.vfs.has(path) ? await storeFile(ctx, path) : null;
    if (ref) img.replaceWith(mediaFigure(doc, ref, lastSegment(path), alt));
    else {
      img.remove();
      ctx.stats.warnings.push(missingImage(src));
    }
  }
  for (const a of [...doc.body.querySelectorAll('a[href]')]) {
    const href = (a.getAttribute('href') ?? '').trim();
    if (href === '' || href.startsWith('#') || hasScheme(href)) continue;
    const path = resolveTarget(folder, href);
    const page = ctx.pageByPath.get(withoutExtension(path));
    if (page) {
      a.replaceWith(pageMention(doc, page.id, page.title));
      continue;
    }
    if (!ctx.vfs.has(path) || PAGE_EXTENSIONS.has(extensionOf(path))) continue;
    const ref = await storeFile(ctx, path);
    if (!ref) continue;
    const name = lastSegment(path);
    const figure = mediaFigure(doc, ref, name);
    const holder = a.closest('p, li, div');
    (holder ?? a).after(figure);
    a.replaceWith(doc.createTextNode(a.textContent || name));
  }
  return doc.body.innerHTML;
}

/**
 * Converts a body (or the parts of a long one, in order) to blocks, cleaned
 * and sanitised on the way, and appends them to the page; then hands the page's
 * links to the store (and its text to the search index), a step of pages at a time.
 */
export async function appendBody(ctx: ImportContext, pageId: string, html: string | readonly string[]): Promise<void> {
  const parts = typeof html === 'string' ? [html] : html;
  // Each append is one stored update, and the update log compacts a page (all of it, at once)
  // every few hundred: a long body is appended in at most MAX_APPENDS batches.
  const perAppend = Math.ceil(parts.length / MAX_APPENDS);
  let appended = false;
  let pending: BlockJson[] = [];
  const flush = async () => {
    if (pending.length === 0) return;
    const blocks = pending;
    pending = [];
    await ctx.app.registry.with(`page:${pageId}`, (doc) => appendBlocks(contentFragment(doc), blocks));
    appended = true;
    await pause(ctx);
  };
  for (let i = 0; i < parts.length; i++) {
    pending.push(...htmlToBlocks(parts[i]));
    await pause(ctx);
    if ((i + 1) % perAppend === 0) await flush();
  }
  await flush();
  if (!appended) return;
  // Two walks of a long page, with a turn for the page between them.
  const links = await ctx.app.registry.with(`page:${pageId}`, (doc) => scanContent(contentFragment(doc)).links);
  await pause(ctx);
  const text = await ctx.app.registry.with(`page:${pageId}`, (doc) => pageText(contentFragment(doc)));
  pageFinished(ctx, { pageId, links, text });
  letGoOfPage(ctx, pageId);
}

/**
 * Closes an imported page's document when nothing holds it: thousands of pages
 * kept open for the registry's grace period would hold their memory for no one.
 * Its writes still land; opening it again reads them back.
 */
export function letGoOfPage(ctx: ImportContext, pageId: string): void {
  ctx.app.registry.close?.(`page:${pageId}`);
}

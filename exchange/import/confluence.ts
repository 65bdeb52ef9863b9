// A Confluence space exported as HTML: the space page, the page tree of its
// index, and every other page of the export under the space page.
import type { ImportContext } from './context';
import { createImportedPage, expectFiles, fileDone, inSteps, pause } from './context';
import { filesWith, textOf } from './fileSet';
import { htmlBody, htmlTitle } from './bodies';
import { importFolder } from './folder';
import { displayName, folderOf, lastSegment, resolveTarget, withoutExtension } from './names';
import { appendBody, htmlParts, parseHtml, resolveParts } from './references';

export const SPACE_FALLBACK = 'Confluence space';

const isIndex = (path: string) => lastSegment(path) === 'index.html';

function spaceTitle(index: Document): string {
  const text = (index.querySelector('#title-text')?.textContent ?? '').replace(/\s+/g, ' ').trim();
  if (text) return text.replace(/^.*? : /s, '');
  return index.title.trim() || SPACE_FALLBACK;
}

/** The first list that links to a page and is not nested in another list's item. */
function pageTree(index: Document): HTMLUListElement | null {
  return [...index.querySelectorAll('ul')].find((ul) => !ul.parentElement?.closest('li') && [...ul.querySelectorAll('a[href]')].some((a) => /\.html$/i.test(a.getAttribute('href') ?? ''))) ?? null;
}

/** The space of the set's index.html; without one, the export is read as a folder of HTML pages. */
export async function importConfluence(ctx: ImportContext): Promise<void> {
  const indexFile = [...ctx.vfs.values()].filter((f) => isIndex(f.path)).sort((a, b) => a.path.split('/').length - b.path.split('/').length)[0];
  if (!indexFile) return importFolder(ctx, 'html');
  const base = folderOf(indexFile.path);
  const index = parseHtml(textOf(indexFile));
  const spaceId = createImportedPage(ctx, ctx.parentId, spaceTitle(index));
  // Planned first (the tree, then the other pages with their titles), made a step at a time after.
  const planned: { path: string; title: string; parent: number | null }[] = [];
  const used = new Set<string>();
  const plan = (path: string, title: string, parent: number | null): number => {
    used.add(path);
    return planned.push({ path, title, parent }) - 1;
  };

  const walk = (list: Element, parent: number | null) => {
    for (const li of [...list.children].filter((c) => c.tagName === 'LI')) {
      const link = [...li.children].find((c) => c.tagName === 'A') ?? li.querySelector(':scope > * > a');
      let under = parent;
      const href = link?.getAttribute('href') ?? '';
      const path = href ? resolveTarget(base, href) : '';
      if (path && ctx.vfs.has(path) && !used.has(path)) {
        const title = (link?.textContent ?? '').replace(/\s+/g, ' ').trim() || displayName(lastSegment(withoutExtension(path)));
        under = plan(path, title, parent);
      }
      for (const nested of li.querySelectorAll(':scope > ul, :scope > ol')) walk(nested, under);
    }
  };
  const tree = pageTree(index);
  if (tree) walk(tree, null);

  for (const file of filesWith(ctx.vfs, 'html', 'htm')) {
    if (isIndex(file.path) || used.has(file.path)) continue;
    plan(file.path, htmlTitle(parseHtml(textOf(file))) || displayName(lastSegment(withoutExtension(file.path))), null);
    await pause(ctx);
  }

  // A page's parent comes before it in the plan, so its id is known when the page is made.
  const ids: string[] = [];
  await inSteps(ctx, planned, ({ path, title, parent }) => {
    const pageId = createImportedPage(ctx, parent === null ? spaceId : ids[parent], title);
    ids.push(pageId);
    ctx.pageByPath.set(withoutExtension(path), { id: pageId, title });
  });

  expectFiles(ctx, planned.length);
  for (let i = 0; i < planned.length; i++) {
    const { path } = planned[i];
    const file = ctx.vfs.get(path);
    if (file) await appendBody(ctx, ids[i], await resolveParts(ctx, htmlParts(htmlBody(parseHtml(textOf(file)))), folderOf(path)));
    await fileDone(ctx);
  }
}

// A Notion export: Markdown & CSV, or HTML; pages, sub-pages and databases.
import type { ImportContext } from './context';
import { filesWith } from './fileSet';
import { importFolder } from './folder';

/** Runs the folder import as Markdown unless the export holds only HTML pages. */
export function importNotion(ctx: ImportContext): Promise<void> {
  const markdown = filesWith(ctx.vfs, 'md').length > 0 || filesWith(ctx.vfs, 'html').length === 0;
  return importFolder(ctx, markdown ? 'md' : 'html');
}

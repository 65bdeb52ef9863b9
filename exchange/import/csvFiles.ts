// CSV files: each one a database under the import's parent.
import type { ImportContext } from './context';
import { parseCsv } from './csv';
import { filesWith, textOf } from './fileSet';
import { displayName, lastSegment, withoutExtension } from './names';
import { databaseFromTable } from './table';

export const emptyCsv = (name: string) => `${name} is empty`;

/** Each CSV file a database under the import's parent; an empty file is only noted. */
export async function importCsvFiles(ctx: ImportContext): Promise<void> {
  for (const file of filesWith(ctx.vfs, 'csv')) {
    const name = lastSegment(file.path);
    const table = parseCsv(textOf(file));
    if (table.length === 0) {
      ctx.stats.warnings.push(emptyCsv(name));
      continue;
    }
    const made = databaseFromTable(ctx, table, displayName(withoutExtension(name)), ctx.parentId);
    ctx.pageByPath.set(withoutExtension(file.path), { id: made.hostPageId, title: displayName(withoutExtension(name)) });
  }
}

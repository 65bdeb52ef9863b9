// CSV files: each one a database under the import's parent.
import { expectFiles, fileDone, pause, type ImportContext } from './context';
import { filesWith, textOf, type VirtualFile } from './fileSet';
import { displayName, lastSegment, withoutExtension } from './names';
import { databaseFromTable } from './table';
import type { TablePlan } from './tablePlan';

export const emptyCsv = (name: string) => `${name} is empty`;

/** Each CSV file a database under the import's parent; an empty file is only noted. */
export async function importCsvFiles(ctx: ImportContext): Promise<void> {
  const csvFiles = filesWith(ctx.vfs, 'csv');
  expectFiles(ctx, csvFiles.length);
  // Every file is read before any database is made, so a file too large is refused with nothing left behind.
  const plans: { file: VirtualFile; plan: TablePlan | null }[] = [];
  for (const file of csvFiles) {
    plans.push({ file, plan: await ctx.parser.csv(textOf(file), lastSegment(file.path)) });
    await pause(ctx);
  }
  for (const { file, plan } of plans) {
    const name = lastSegment(file.path);
    if (!plan) ctx.stats.warnings.push(emptyCsv(name));
    else {
      const made = await databaseFromTable(ctx, plan, displayName(withoutExtension(name)), ctx.parentId);
      ctx.pageByPath.set(withoutExtension(file.path), { id: made.hostPageId, title: displayName(withoutExtension(name)) });
    }
    await fileDone(ctx);
  }
}

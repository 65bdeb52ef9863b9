import type { ExportResult } from './build';
import { exportedMessage } from './dialogModel';
import { safeFileName } from './fileNames';
import type { ExportSource } from './source';

export const EXPORT_WORKSPACE_LABEL = 'Export whole workspace (Markdown + CSV + backup)';
export const EXPORTING_WORKSPACE_LABEL = 'Exporting…';

/** What the whole-workspace export needs besides the workspace; tests give their own. */
export interface WorkspaceExportServices {
  build(source: ExportSource, pageIds: readonly string[], format: 'markdown', options: { recursive: boolean; zipName: string; extra: Record<string, Uint8Array> }): Promise<ExportResult>;
  /** A fresh backup archive of the whole workspace. */
  backup(): Promise<Uint8Array>;
  save(data: Uint8Array, name: string, type: string): void;
}

/**
 * Every top-level page with everything beneath it as Markdown (databases as
 * CSV), with a fresh backup beside them, in one zip that is offered as a
 * download. Returns the success text; throws before any download when a step fails.
 */
export async function exportWorkspace(source: ExportSource, workspaceName: string, services: WorkspaceExportServices): Promise<string> {
  const name = workspaceName.trim() || 'Workspace';
  // The workspace name is the user's text: as a path inside the zip it must stay one file name.
  const backupPath = `${safeFileName(name, 'Workspace')} backup.workspace.zip`;
  const backup = await services.backup();
  const topLevel = source.store.children(null).map((p) => p.id);
  const result = await services.build(source, topLevel, 'markdown', { recursive: true, zipName: `${name} export`, extra: { [backupPath]: backup } });
  const fileName = result.name.toLowerCase().endsWith('.zip') ? result.name : `${safeFileName(`${name} export`, 'Workspace export')}.zip`;
  services.save(result.data, fileName, result.type);
  return exportedMessage(result.pages);
}

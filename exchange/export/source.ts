import type { DocRegistry } from '../../core/storage/registry';
import type { WorkspaceStore } from '../../core/workspace/store';
import type { DatabaseStore } from '../../databases/model/store';

/** A stored attachment as an export needs it. */
export interface ExportFile {
  readonly blob: Blob;
  readonly name: string;
}

/** The attachment store as an export reads it. */
export interface ExportFiles {
  /** The stored record of a "local:" reference, else undefined. */
  fileRecord(ref: string): Promise<ExportFile | undefined>;
  /** An address the web view can display for a reference; fails when the file is gone. */
  resolveFile(ref: string): Promise<string>;
}

/** What an export reads: the application's stores and registry (the application object satisfies it). */
export interface ExportSource {
  readonly store: Pick<WorkspaceStore, 'getPage' | 'children' | 'rows' | 'actor'>;
  readonly dbs: Pick<DatabaseStore, 'database' | 'databases' | 'views' | 'rows' | 'row' | 'computer'>;
  readonly registry: Pick<DocRegistry, 'with' | 'isOpen' | 'close'>;
}

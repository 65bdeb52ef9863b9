// A workspace with the application's stores, registry and formula computer on memory storage,
// for the export tests (the application object itself sits above this layer).
import { createMemoryProvider } from '../../core/storage/memoryProvider';
import { DocRegistry } from '../../core/storage/registry';
import { WorkspaceStore } from '../../core/workspace/store';
import { installFormulaComputer } from '../../databases/compute/install';
import { DatabaseStore } from '../../databases/model/store';
import { appendBlocks, contentFragment } from '../../editor/content/blocks';
import type { BlockJson } from '../../editor/content/types';
import type { ExportFile, ExportFiles, ExportSource } from './source';

export interface ExportTestSource extends ExportSource {
  readonly store: WorkspaceStore;
  readonly dbs: DatabaseStore;
  readonly registry: DocRegistry;
  /** Attachments by reference; tests add and remove them. */
  readonly stored: Map<string, ExportFile>;
  readonly files: ExportFiles;
  write(docName: string, blocks: BlockJson[]): Promise<void>;
  dispose(): void;
}

/** Opens an empty workspace at a fixed time. */
export async function exportTestSource(start = Date.UTC(2026, 4, 6, 12)): Promise<ExportTestSource> {
  const registry = new DocRegistry(createMemoryProvider(), 0);
  const doc = await registry.acquire('workspace').ready;
  const store = new WorkspaceStore(doc, { now: () => start });
  const dbs = new DatabaseStore(store, {});
  const computer = installFormulaComputer(dbs);
  const stored = new Map<string, ExportFile>();
  const files: ExportFiles = {
    fileRecord: async (ref) => stored.get(ref),
    resolveFile: async (ref) => {
      if (!stored.has(ref)) throw new Error('File not found on this device');
      return `blob:app/${ref.slice('local:'.length)}`;
    },
  };
  return {
    store,
    dbs,
    registry,
    stored,
    files,
    write: (docName, blocks) => registry.with(docName, (d) => appendBlocks(contentFragment(d), blocks)),
    dispose: () => computer.dispose(),
  };
}

/** A stored file of the given text. */
export function textFile(name: string, text: string): ExportFile {
  return { name, blob: new Blob([text]) };
}

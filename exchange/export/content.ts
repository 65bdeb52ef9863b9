import { contentFragment, readBlocks } from '../../editor/content/blocks';
import type { BlockJson } from '../../editor/content/types';
import { attrText, childrenOf } from './context';
import type { ExportFile, ExportFiles, ExportSource } from './source';

/** The prefix of references to files stored on this device. */
export const LOCAL_REF = 'local:';

/** Reads a document's blocks once, closing it again when nothing else had it open. */
export async function readContent(source: Pick<ExportSource, 'registry'>, name: string): Promise<BlockJson[]> {
  const { registry } = source;
  const wasOpen = registry.isOpen(name);
  const blocks = await registry.with(name, (doc) => readBlocks(contentFragment(doc)));
  // An export reads many pages once; it should not keep them all open for the grace period.
  if (!wasOpen) registry.close(name);
  return blocks;
}

/** Every node of a block tree, depth first. */
export function* nodesOf(blocks: readonly BlockJson[]): Generator<BlockJson> {
  for (const b of blocks) {
    yield b;
    yield* nodesOf(childrenOf(b));
  }
}

/**
 * The content of every synced block the given content uses, synced blocks
 * inside synced blocks included, by synced id.
 */
export async function readSynced(source: Pick<ExportSource, 'registry'>, contents: Iterable<readonly BlockJson[]>): Promise<Map<string, BlockJson[]>> {
  const synced = new Map<string, BlockJson[]>();
  const queue: string[] = [];
  const collect = (blocks: readonly BlockJson[]) => {
    for (const node of nodesOf(blocks)) {
      const id = node.type === 'syncedBlock' ? attrText(node, 'syncedId') : null;
      if (id && !synced.has(id) && !queue.includes(id)) queue.push(id);
    }
  };
  for (const blocks of contents) collect(blocks);
  for (let id = queue.shift(); id !== undefined; id = queue.shift()) {
    const blocks = await readContent(source, `synced:${id}`);
    synced.set(id, blocks);
    collect(blocks);
  }
  return synced;
}

/** The stored-file references of every media block in the content, in order of appearance. */
export function localMediaSources(contents: Iterable<readonly BlockJson[]>): string[] {
  const out = new Set<string>();
  for (const blocks of contents) {
    for (const node of nodesOf(blocks)) {
      const src = node.type === 'media' ? attrText(node, 'src') : null;
      if (src?.startsWith(LOCAL_REF)) out.add(src);
    }
  }
  return [...out];
}

/** A stored file's record, or undefined when it is gone or cannot be read. */
export async function storedFile(files: Pick<ExportFiles, 'fileRecord'>, ref: string): Promise<ExportFile | undefined> {
  try {
    return await files.fileRecord(ref);
  } catch {
    return undefined;
  }
}

// A workspace with the same stores, registry and formula computer as the application's, on memory storage,
// for the template tests (the application object itself sits above this layer).
import { createMemoryProvider } from '../../core/storage/memoryProvider';
import { DocRegistry } from '../../core/storage/registry';
import { WorkspaceStore } from '../../core/workspace/store';
import { appendBlocks, contentFragment, readBlocks, stripIds } from '../../editor/content/blocks';
import type { BlockJson } from '../../editor/content/types';
import { installFormulaComputer } from '../../databases/compute/install';
import { DatabaseStore } from '../../databases/model/store';
import type { TemplateApp } from './recipe';

export interface TemplateTestApp extends TemplateApp {
  readonly clock: { t: number };
  blocksOf(pageId: string): Promise<BlockJson[]>;
  dispose(): void;
}

/** Opens an empty workspace whose clock starts at `start` and moves only when told. */
export async function templateTestApp(start: number): Promise<TemplateTestApp> {
  const clock = { t: start };
  const registry = new DocRegistry(createMemoryProvider());
  const doc = await registry.acquire('workspace').ready;
  const store = new WorkspaceStore(doc, { now: () => clock.t });
  const blocksOf = (pageId: string) => registry.with(`page:${pageId}`, (d) => readBlocks(contentFragment(d)));
  const dbs = new DatabaseStore(store, {
    copyContent: async (from, to) => {
      const blocks = stripIds(await blocksOf(from));
      await registry.with(`page:${to}`, (d) => appendBlocks(contentFragment(d), blocks));
    },
  });
  const computer = installFormulaComputer(dbs);
  return { store, dbs, registry, clock, blocksOf, dispose: () => computer.dispose() };
}

/** Every node of a block tree, depth first. */
export function nodesOf(blocks: readonly BlockJson[]): BlockJson[] {
  return blocks.flatMap((b) => [b, ...nodesOf(b.content ?? [])]);
}

/** The plain text of a block: its text nodes joined, mentions by their label. */
export function textOf(block: BlockJson): string {
  if (block.type === 'text') return block.text ?? '';
  if (block.type === 'mention') return String(block.attrs?.label ?? '');
  return (block.content ?? []).map(textOf).join('');
}

/** A compact outline of blocks for comparing structure: "type:text" with children indented in brackets. */
export function outline(blocks: readonly BlockJson[]): unknown[] {
  return blocks.map((b) => {
    const inlineOnly = (b.content ?? []).every((c) => c.type === 'text' || c.type === 'mention');
    if (inlineOnly) return `${b.type}:${textOf(b)}`;
    return [b.type, ...outline(b.content ?? [])];
  });
}

import type * as Y from 'yjs';
import { contentFragment, blockTexts, pageText, readBlocks, replaceBlocks, scanContent } from '../editor/content/blocks';
import type { BlockJson } from '../editor/content/types';
import { exportJSON, hasMap, importJSON, MapStore, mapOutlineBlocks, mapSignature, parseMapJSON, plainTextOf } from '../maps/store';
import { readVersionDoc, versionDoc, type TextLine, type VersionContent } from '../core/history/lines';
import type { PageVersion } from '../core/history/versionStore';
import type { DocRegistry } from '../core/storage/registry';
import type { WorkspaceStore } from '../core/workspace/store';

/** Origin of the write that puts a version's blocks back. */
export const RESTORE_ORIGIN = 'history:restore';
export const DAMAGED_VERSION = 'This version is damaged and can’t be restored.';
export const NO_SAFETY_COPY = 'Couldn’t keep a copy of the current version, so nothing was restored.';

function textOf(block: BlockJson): string {
  return (block.content ?? []).map((child) => (child.type === 'text' ? (child.text ?? '') : textOf(child))).join('');
}

/**
 * History's reading of a page document: a map by its outline and signature,
 * anything else by its top-level blocks. Comments and other parts of the
 * document never count.
 */
export const versionContent: VersionContent = {
  isMap: hasMap,
  lines(doc: Y.Doc): TextLine[] {
    if (hasMap(doc)) return mapOutlineBlocks(doc).map((block) => ({ type: block.type, text: textOf(block) }));
    return blockTexts(contentFragment(doc));
  },
  signature(doc: Y.Doc): string {
    return hasMap(doc) ? `map:${mapSignature(doc)}` : JSON.stringify(readBlocks(contentFragment(doc)));
  },
};

/** Whether the version's document holds a neural map; false for a damaged one. */
export function versionIsMap(version: PageVersion): boolean {
  return readVersionDoc(version, hasMap) ?? false;
}

/** The version's top-level blocks; none for a damaged one. */
export function versionBlocks(version: PageVersion): BlockJson[] {
  return readVersionDoc(version, (doc) => readBlocks(contentFragment(doc))) ?? [];
}

/** The version's text lines; none for a damaged one. */
export function versionLines(version: PageVersion): TextLine[] {
  return readVersionDoc(version, (doc) => versionContent.lines(doc)) ?? [];
}

/** The page's current text lines and whether it is a map. */
export function pageLines(registry: DocRegistry, pageId: string): Promise<{ lines: TextLine[]; isMap: boolean }> {
  return registry.with(`page:${pageId}`, (doc) => ({ lines: versionContent.lines(doc), isMap: hasMap(doc) }));
}

/** What a restore writes to. */
export interface RestoreTargets {
  readonly registry: DocRegistry;
  readonly store: WorkspaceStore;
  readonly setText: (pageId: string, text: string) => void;
  /** Saves the page's current state with reason "restore". */
  readonly keepCurrent: (pageId: string, doc: Y.Doc) => Promise<unknown>;
}

/**
 * Puts a version's content back into the page, after saving the current state
 * as a version so the restore can itself be undone from the history.
 */
export async function restoreVersion(targets: RestoreTargets, pageId: string, version: PageVersion): Promise<void> {
  const { registry, store } = targets;
  let source: Y.Doc;
  try {
    source = versionDoc(version);
  } catch (error) {
    throw new Error(DAMAGED_VERSION, { cause: error });
  }
  try {
    const isMap = hasMap(source);
    const blocks = isMap ? [] : readBlocks(contentFragment(source));
    await registry.with(`page:${pageId}`, async (doc) => {
      try {
        await targets.keepCurrent(pageId, doc);
      } catch (error) {
        throw new Error(NO_SAFETY_COPY, { cause: error });
      }
      if (isMap) {
        restoreMap(source, doc, store.getPage(pageId)?.title ?? '', (text) => targets.setText(pageId, text));
      } else {
        const fragment = contentFragment(doc);
        // Block ids as stored, so links to blocks of that version work again.
        replaceBlocks(fragment, blocks, RESTORE_ORIGIN);
        const refs = scanContent(fragment);
        store.transact(() => {
          store.setLinks(pageId, refs.links);
          store.syncReminders(pageId, refs.reminders);
        });
        targets.setText(pageId, pageText(fragment));
      }
    });
    store.touch(pageId);
  } finally {
    source.destroy();
  }
}

function restoreMap(source: Y.Doc, target: Y.Doc, title: string, setText: (text: string) => void): void {
  const from = new MapStore(source);
  let to: MapStore | null = null;
  try {
    to = new MapStore(target);
    importJSON(to, parseMapJSON(exportJSON(from, title)));
    setText(plainTextOf(to));
  } finally {
    from.destroy();
    to?.destroy();
  }
}

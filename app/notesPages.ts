import { contentFragment, replaceBlocks } from '../editor/content/blocks';
import { copyNotesTitles, descriptionParagraphs } from '../maps/page/notesPages';
import type { MapStore } from '../maps/store';
import { navigate, pageAddress } from '../core/prefs/routes';
import { toast } from '../core/shared/toast';
import type { DocRegistry } from '../core/storage/registry';
import type { WorkspaceStore } from '../core/workspace/store';

// An idea's notes page is a child page of its map, made on first open from the
// idea's title, icon and description; idea and page keep one title.

/** What the notes pages of a map need of the application. */
export interface NotesPageDeps {
  readonly store: WorkspaceStore;
  readonly registry: Pick<DocRegistry, 'with'>;
  createPage(parentId: string | null, title?: string): string;
}

/** Renames ideas after their notes pages, now and whenever either changes; returns the stop function. */
export function followNotesTitles(store: WorkspaceStore, map: MapStore): () => void {
  const copy = () => copyNotesTitles(map, (id) => store.getPage(id));
  copy();
  const stopPages = store.subscribe(copy);
  const stopMap = map.subscribe(copy);
  return () => {
    stopPages();
    stopMap();
  };
}

/** Gives an idea's live notes page the idea's new title. */
export function renameNotesPage(store: WorkspaceStore, map: MapStore, nodeId: string, title: string): void {
  const notes = map.node(nodeId)?.pageId;
  if (notes && store.getPage(notes)) store.updatePage(notes, { title });
}

/**
 * Opens an idea's notes page: brings it back from the trash, or makes it under
 * the map page when it has none; a read-only map only says what is missing.
 */
export function openNotesPage(deps: NotesPageDeps, map: MapStore, mapPageId: string, nodeId: string, readOnly: boolean): void {
  const { store } = deps;
  const node = map.node(nodeId);
  if (!node) return;
  const notes = store.getPage(node.pageId);
  if (notes && notes.deletedAt !== null) {
    if (readOnly) return void toast('This idea’s notes page is in the trash');
    store.restorePages([notes.id]);
    toast('Restored this idea’s notes page from the trash');
  }
  let target = notes?.id;
  if (!target) {
    if (readOnly) return void toast('This idea has no notes page yet');
    target = deps.createPage(mapPageId, node.title || 'Untitled');
    if (node.icon) store.updatePage(target, { icon: node.icon }, { touch: false });
    map.updateNode(nodeId, { pageId: target }, { quiet: true });
    const paragraphs = descriptionParagraphs(node.description);
    if (paragraphs.length > 0) {
      void deps.registry.with(`page:${target}`, (doc) =>
        replaceBlocks(
          contentFragment(doc),
          paragraphs.map((text) => ({ type: 'paragraph', content: [{ type: 'text', text }] })),
        ),
      );
    }
  }
  navigate(pageAddress(target));
}

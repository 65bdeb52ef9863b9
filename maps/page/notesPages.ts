import type { Page } from '../../core/workspace/page';
import type { MapStore } from '../store';

// Ideas and their notes pages keep one title: a notes page renamed in the editor
// renames its idea, quietly, the next time the map view updates.

/** Copies each live notes page's non-empty title onto its idea; returns how many changed. */
export function copyNotesTitles(store: MapStore, pageOf: (id: string) => Page | undefined): number {
  const changes: [string, string][] = [];
  for (const node of store.snapshot().nodes.values()) {
    if (!node.pageId) continue;
    const page = pageOf(node.pageId);
    if (!page || page.deletedAt !== null || page.title === '' || page.title === node.title) continue;
    changes.push([node.id, page.title]);
  }
  if (changes.length > 0) store.quietly(() => changes.forEach(([id, title]) => store.updateNode(id, { title }, { quiet: true })));
  return changes.length;
}

/** A notes page's opening paragraphs: the trimmed description split at blank lines. */
export function descriptionParagraphs(description: string): string[] {
  const text = description.trim();
  return text ? text.split(/\n\s*\n+/).map((p) => p.trim()).filter(Boolean) : [];
}

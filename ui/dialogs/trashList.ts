/** The fields of a trashed page the Trash listing reads. */
export interface TrashedPage {
  readonly id: string;
  readonly title: string;
  readonly parentId: string | null;
  readonly deletedAt: number | null;
}

/**
 * The pages Trash shows on their own: those whose parent is not in Trash, or was
 * trashed at another time (what went with its parent is restored with it).
 * Filtered by a case-insensitive part of the title, an empty title reading "Untitled".
 */
export function trashListing<P extends TrashedPage>(trash: readonly P[], getPage: (id: string) => TrashedPage | undefined, filter = ''): P[] {
  const needle = filter.trim().toLowerCase();
  return trash.filter((p) => {
    const parent = p.parentId ? getPage(p.parentId) : undefined;
    if (parent && parent.deletedAt !== null && parent.deletedAt === p.deletedAt) return false;
    if (!needle) return true;
    return (p.title || 'Untitled').toLowerCase().includes(needle);
  });
}

/** The question asked before deleting for good. */
export function purgeQuestion(titles: readonly string[]): { title: string; text: string } {
  if (titles.length === 1) {
    return { title: `Delete “${titles[0] || 'Untitled'}” for good?`, text: "This can't be undone. Version history for it is deleted too." };
  }
  return { title: `Delete ${titles.length} pages for good?`, text: "This can't be undone. Version history for them is deleted too." };
}

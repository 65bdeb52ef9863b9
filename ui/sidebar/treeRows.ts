/** The least a tree row needs to know about a page. */
export interface TreePage {
  readonly id: string;
  readonly title: string;
  readonly icon: string | null;
}

/** Where the tree reads its lists: the ordinary children of a parent, in sibling order. */
export interface TreeSource<P extends TreePage = TreePage> {
  children(parentId: string | null): readonly P[];
}

/** A page in the flattened tree. */
export interface PageRow<P extends TreePage = TreePage> {
  readonly kind: 'page';
  readonly key: string;
  readonly page: P;
  readonly depth: number;
  readonly open: boolean;
  readonly hasChildren: boolean;
  /** Position in its list, counting from 1. */
  readonly position: number;
  readonly setSize: number;
}

/** "No pages inside", under an open page without children. */
export interface PlaceholderRow {
  readonly kind: 'placeholder';
  readonly key: string;
  readonly parentId: string;
  readonly depth: number;
}

/** One row of the flattened tree. */
export type TreeRow<P extends TreePage = TreePage> = PageRow<P> | PlaceholderRow;

/**
 * The page tree as a flat list, top-level list first: each page, then (when it is
 * open) its children one level deeper, or a "No pages inside" placeholder when it has none.
 * Cycles in stored parents cannot loop: a page already on the path is not entered again.
 */
export function flattenTree<P extends TreePage>(
  source: TreeSource<P>,
  expanded: Readonly<Record<string, boolean>>,
): TreeRow<P>[] {
  const rows: TreeRow<P>[] = [];
  const onPath = new Set<string>();
  const walk = (parentId: string | null, depth: number): void => {
    const list = source.children(parentId);
    for (let i = 0; i < list.length; i++) {
      const page = list[i];
      const open = expanded[page.id] === true && !onPath.has(page.id);
      const kids = source.children(page.id);
      rows.push({
        kind: 'page',
        key: page.id,
        page,
        depth,
        open,
        hasChildren: kids.length > 0,
        position: i + 1,
        setSize: list.length,
      });
      if (!open) continue;
      if (kids.length === 0) {
        rows.push({ kind: 'placeholder', key: `empty:${page.id}`, parentId: page.id, depth: depth + 1 });
        continue;
      }
      onPath.add(page.id);
      walk(page.id, depth + 1);
      onPath.delete(page.id);
    }
  };
  walk(null, 0);
  return rows;
}

/** Left padding of a row in pixels. */
export function rowIndent(row: TreeRow): number {
  return row.kind === 'page' ? 8 + 12 * row.depth : 30 + 12 * row.depth;
}

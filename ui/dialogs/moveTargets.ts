/** The fields of a page the move dialog reads. */
export interface MovablePage {
  readonly id: string;
  readonly title: string;
  readonly rowOf: string | null;
  readonly databaseId: string | null;
  readonly locked: boolean;
}

interface MoveStore<P extends MovablePage> {
  getPage(id: string): P | undefined;
  isDescendant(id: string, otherId: string): boolean;
  recent(count?: number): readonly P[];
}

export const MOVE_LIMIT = 40;
export const ROW_STAYS = 'Pages in a database stay in it. Duplicate the page to copy it elsewhere.';

/**
 * Where pages can move: from the title search for the typed text (at most 40), else
 * the 40 most recently edited; never a moved page or one of its descendants, a row,
 * a database host or a locked page.
 */
export function moveTargets<P extends MovablePage>(
  store: MoveStore<P>,
  search: (query: string, count: number) => readonly P[],
  moved: readonly string[],
  query: string,
): P[] {
  const found = query.trim() ? search(query, MOVE_LIMIT) : store.recent(MOVE_LIMIT);
  return found.filter(
    (p) =>
      !moved.includes(p.id) &&
      !moved.some((m) => store.isDescendant(p.id, m)) &&
      p.rowOf === null &&
      p.databaseId === null &&
      !p.locked,
  );
}

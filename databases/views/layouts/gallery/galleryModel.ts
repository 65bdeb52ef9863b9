// Which sections a gallery draws: one per visible group, without an empty "No …" group.
import type { Row } from '../../../model/types';
import { NONE_KEY, type Group } from '../../../query/group';
import { visibleGroups } from '../shared/groups';

export interface GallerySection {
  /** The group, or null for an ungrouped gallery. */
  readonly group: Group | null;
  readonly rows: readonly Row[];
}

export function gallerySections(rows: readonly Row[], groups: readonly Group[] | null): GallerySection[] {
  if (!groups) return [{ group: null, rows }];
  return visibleGroups(groups)
    .filter((g) => g.key !== NONE_KEY || g.rows.length > 0)
    .map((g) => ({ group: g, rows: g.rows }));
}

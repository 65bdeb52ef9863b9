import * as Y from 'yjs';
import { BLOCKS_ORIGIN, contentFragment } from '../../editor/content/blocks';

/** The part of the document registry this needs. */
export interface DocAccess {
  with<T>(name: string, operation: (doc: Y.Doc) => T | Promise<T>): Promise<T>;
}

/** The database block of a view set in a page's content; each linked view has a set of its own. */
export function findDatabaseBlock(fragment: Y.XmlFragment, viewSet: string): Y.XmlElement | null {
  const visit = (parent: Y.XmlFragment | Y.XmlElement): Y.XmlElement | null => {
    for (const child of parent.toArray()) {
      if (!(child instanceof Y.XmlElement)) continue;
      if (child.nodeName === 'database' && child.getAttribute('viewSet') === viewSet) return child;
      const found = visit(child);
      if (found) return found;
    }
    return null;
  };
  return visit(fragment);
}

/**
 * Stores a linked view's chosen database in its block. The block lives in the
 * page's content, so the write goes there and the open editor follows it.
 * Returns whether the block was found.
 */
export async function storeLinkedSource(docs: DocAccess, pageId: string, viewSet: string, databaseId: string): Promise<boolean> {
  return docs.with(`page:${pageId}`, (doc) => {
    const block = findDatabaseBlock(contentFragment(doc), viewSet);
    if (!block) return false;
    doc.transact(() => block.setAttribute('databaseId', databaseId), BLOCKS_ORIGIN);
    return true;
  });
}

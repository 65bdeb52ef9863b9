import { describe, expect, it } from 'vitest';
import * as Y from 'yjs';
import { appendBlocks, contentFragment, readBlocks } from '../../editor/content/blocks';
import { storeLinkedSource } from './linkedSource';

function pageDoc() {
  const doc = new Y.Doc();
  appendBlocks(contentFragment(doc), [
    { type: 'paragraph', content: [{ type: 'text', text: 'Intro' }] },
    { type: 'database', attrs: { databaseId: 'inline1', viewSet: 'main' } },
    { type: 'columnList', content: [{ type: 'column', content: [{ type: 'database', attrs: { databaseId: '', viewSet: 'link:AAAAAAAAAA' } }] }] },
  ]);
  const names: string[] = [];
  const docs = {
    with: async <T,>(name: string, op: (d: Y.Doc) => T | Promise<T>) => {
      names.push(name);
      return op(doc);
    },
  };
  return { doc, docs, names };
}

const databases = (doc: Y.Doc) => {
  const out: unknown[] = [];
  const walk = (blocks: ReturnType<typeof readBlocks>) => {
    for (const b of blocks) {
      if (b.type === 'database') out.push(b.attrs);
      if (b.content) walk(b.content);
    }
  };
  walk(readBlocks(contentFragment(doc)));
  return out;
};

describe('storing a linked view source', () => {
  it('writes the database id into the block of that view set, wherever it sits', async () => {
    const { doc, docs, names } = pageDoc();
    expect(await storeLinkedSource(docs, 'p1', 'link:AAAAAAAAAA', 'db9')).toBe(true);
    expect(names).toEqual(['page:p1']);
    expect(databases(doc)).toEqual([
      expect.objectContaining({ databaseId: 'inline1', viewSet: 'main' }),
      expect.objectContaining({ databaseId: 'db9', viewSet: 'link:AAAAAAAAAA' }),
    ]);
  });

  it('changes nothing when the block has gone', async () => {
    const { doc, docs } = pageDoc();
    const before = databases(doc);
    expect(await storeLinkedSource(docs, 'p1', 'link:BBBBBBBBBB', 'db9')).toBe(false);
    expect(databases(doc)).toEqual(before);
  });
});

import * as Y from 'yjs';
import { describe, expect, it } from 'vitest';
import { contentFragment, readBlocks } from '../editor/content/blocks';
import { DocRegistry } from '../core/storage/registry';
import { createMemoryProvider } from '../core/storage/memoryProvider';
import { WorkspaceStore } from '../core/workspace/store';
import { ApiError, type Api } from './api';
import { duplicatePublished } from './duplicatePublished';

const published = {
  pages: [
    {
      id: 'top',
      parentId: 'private-parent',
      title: 'Guide',
      icon: '📘',
      blocks: [
        { type: 'paragraph', content: [{ type: 'text', text: 'See ' }, { type: 'mention', attrs: { kind: 'page', id: 'secret', label: 'Secret' } }] },
        { type: 'pageBlock', attrs: { pageId: 'child', kind: 'child' } },
        { type: 'media', attrs: { kind: 'image', src: 'local:pic', name: 'pic.png' } },
      ],
    },
    { id: 'child', parentId: 'top', title: 'Chapter', icon: null, blocks: [{ type: 'media', attrs: { kind: 'image', src: 'local:pic', name: null } }] },
  ],
};

function rig(answer: unknown) {
  const store = new WorkspaceStore(new Y.Doc());
  const registry = new DocRegistry(createMemoryProvider(), 0);
  const fetched: string[] = [];
  const api: Api = async <T>() => {
    if (answer instanceof Error) throw answer;
    return answer as T;
  };
  const deps = {
    store,
    registry,
    api,
    fetchFile: async (path: string) => {
      fetched.push(path);
      return { bytes: new Uint8Array([1, 2, 3]), type: 'image/png' };
    },
    storeFile: async () => 'local:NEWFILE',
  };
  return { store, registry, deps, fetched };
}

describe('duplicatePublished', () => {
  it('copies the page with its sub-pages and files, and unpublished mentions become text', async () => {
    const { store, registry, deps, fetched } = rig(published);
    const topId = await duplicatePublished(deps, 'guide');
    const top = store.getPage(topId)!;
    expect([top.title, top.icon, top.parentId]).toEqual(['Guide', '📘', null]);
    const child = store.allPages().find((p) => p.title === 'Chapter')!;
    expect(child.parentId).toBe(topId);
    const blocks = await registry.with(`page:${topId}`, (doc) => readBlocks(contentFragment(doc)));
    expect(blocks[0].content?.map((n) => [n.type, n.text])).toEqual([['text', 'See Secret']]);
    expect(blocks[1]).toMatchObject({ type: 'pageBlock', attrs: { pageId: child.id } });
    expect(blocks[2]).toMatchObject({ type: 'media', attrs: { src: 'local:NEWFILE' } });
    expect(store.backlinks(child.id).map((p) => p.id)).toEqual([topId]);
    expect(fetched).toEqual(['/p/guide/files/pic']);
  });

  it.each([
    ['the request fails', new ApiError(0, 'There’s no Tesk server here.'), 'There’s no Tesk server here.'],
    ['the owner does not allow copies', { ...published, duplicate: false }, 'The owner of this page doesn’t allow copying it.'],
    ['nothing is published there', { pages: [] }, 'This page isn’t published'],
  ])('makes nothing when %s', async (_case, answer, message) => {
    const { store, deps } = rig(answer);
    await expect(duplicatePublished(deps, 'x')).rejects.toThrow(message);
    expect(store.allPages()).toEqual([]);
  });
});

import * as Y from 'yjs';
import { describe, expect, it } from 'vitest';
import type { CloudSession } from '../cloud/cloudSession';
import { CommentDesk } from '../editor/comments/commentDesk';
import { createMemoryProvider } from '../core/storage/memoryProvider';
import { DocRegistry } from '../core/storage/registry';
import { WorkspaceStore } from '../core/workspace/store';
import { editorHostFor } from './editorHostFor';

function hostWith(cloud: CloudSession | null) {
  const store = new WorkspaceStore(new Y.Doc());
  const page = store.createPage({ title: 'Notes' });
  const services = {
    store,
    registry: new DocRegistry(createMemoryProvider(), 0),
    search: () => [],
    createPage: () => '',
    databaseBlock: null,
    commentDesk: new CommentDesk(),
    cloud,
  };
  return editorHostFor(services, page.id);
}

const awareness = { marker: true };
const cloud = {
  me: { id: 'u-ann', name: 'Ann', colour: '#c14c8a' },
  info: { members: [{ userId: 'u-ann', name: 'Ann', role: 'owner' }, { userId: 'u-bo', name: 'Bo', role: 'member' }] },
  awarenessFor: (name: string) => (name.startsWith('page:') ? awareness : null),
} as unknown as CloudSession;

describe('editorHostFor in a shared workspace', () => {
  it('writes comments as the signed-in user and offers the members as people', () => {
    const host = hostWith(cloud);
    expect(host.comments?.author()).toEqual({ id: 'u-ann', name: 'Ann' });
    expect(host.people()).toEqual([
      { id: 'u-ann', name: 'Ann (you)' },
      { id: 'u-bo', name: 'Bo' },
    ]);
    expect(host.presence?.()).toEqual({ awareness, user: { id: 'u-ann', name: 'Ann', colour: '#c14c8a', color: '#c14c8a' } });
  });

  it('on this device: one person, "me", and no presence', () => {
    const host = hostWith(null);
    expect(host.comments?.author().id).toBe('me');
    expect(host.people().map((p) => p.id)).toEqual(['me']);
    expect(host.presence).toBeUndefined();
  });
});

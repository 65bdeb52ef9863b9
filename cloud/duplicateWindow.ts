import { fileFromBytes } from '../core/files/files';
import type { DocRegistry } from '../core/storage/registry';
import type { WorkspaceStore } from '../core/workspace/store';
import { api } from './api';
import { serverBase } from './addresses';
import { duplicatePublished } from './duplicatePublished';

/** Copies the published page with that address into the window's workspace, with its files; gives the new page's id. */
export function duplicateIntoWindow(app: { store: WorkspaceStore; registry: DocRegistry }, slug: string): Promise<string> {
  return duplicatePublished(
    {
      store: app.store,
      registry: app.registry,
      api,
      fetchFile: async (path) => {
        try {
          const res = await fetch(serverBase() + path, { credentials: 'include' });
          if (!res.ok) return null;
          const type = res.headers.get('content-type')?.split(';')[0].trim() || 'application/octet-stream';
          return { bytes: new Uint8Array(await res.arrayBuffer()), type };
        } catch {
          return null;
        }
      },
      storeFile: async (bytes, name, type) => (await fileFromBytes(bytes, name, type)).src,
    },
    slug,
  );
}

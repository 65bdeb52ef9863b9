/**
 * Fills a new shared workspace from a backup made by the app: the whole zip is
 * read and checked first (manifest, every document decodes, every file has a
 * valid id and a size within the limits), and only then are the documents and
 * the files written. A bad backup changes nothing.
 */
import { strFromU8, unzipSync } from 'fflate';
import * as Y from 'yjs';
import { HttpError, readBytes } from '../http/respond';
import type { Route } from '../http/router';
import { ConflictError } from '../storage/types';
import { isId, requireMember, requireRole, type ApiDeps, type Limits } from './context';
import { cleanType } from './files';

export const NOT_A_ZIP = "That file isn't a workspace backup (it isn't a valid zip).";
export const NO_MANIFEST = "That file isn't a workspace backup (no manifest).";
export const NEWER_BACKUP = 'This backup was made by a newer version of the app.';
export const NOT_EMPTY = 'Only a new, empty workspace can be filled from a backup.';

const docEntry = (name: string) => `docs/${encodeURIComponent(name)}.yjs`;
const fileEntry = (id: string) => `files/${id}`;
const isDocName = (name: unknown): name is string => typeof name === 'string' && /^[a-z][a-z0-9-]{0,31}(:[A-Za-z0-9_-]{1,64})?$/.test(name);
const MB = 1024 * 1024;

export interface CheckedBackup {
  readonly docs: readonly (readonly [string, Uint8Array])[];
  readonly files: readonly { id: string; name: string; type: string; bytes: Uint8Array }[];
}

function unzip(bytes: Uint8Array, keep: (name: string, size: number) => boolean): Record<string, Uint8Array> {
  try {
    return unzipSync(bytes, { filter: (file) => keep(file.name, file.originalSize) });
  } catch {
    throw new HttpError(400, NOT_A_ZIP);
  }
}

/** Reads and checks a whole backup without writing anything; throws a 400 with the reason. */
export function checkBackup(bytes: Uint8Array, limits: Limits, roomForFiles: number): CheckedBackup {
  const bad = (message: string) => new HttpError(400, message);
  // The listing first (names and declared sizes), so nothing large is inflated before it is judged.
  const sizes = new Map<string, number>();
  const head = unzip(bytes, (name, size) => {
    sizes.set(name, size);
    return name === 'manifest.json' && size <= limits.jsonBytes;
  });
  if (!head['manifest.json']) throw bad(NO_MANIFEST);
  let raw: unknown;
  try {
    raw = JSON.parse(strFromU8(head['manifest.json']));
  } catch {
    throw bad(NO_MANIFEST);
  }
  const manifest = (raw && typeof raw === 'object' ? raw : {}) as Record<string, unknown>;
  if (manifest.format !== 'workspace-backup' || manifest.version !== 1) throw bad(NEWER_BACKUP);
  const docs = Array.isArray(manifest.docs) ? manifest.docs : [];
  if (docs.length > 100_000) throw bad('The backup has too many documents.');
  if (!docs.includes('workspace')) throw bad('The backup is incomplete (missing workspace).');
  const names = [...new Set(docs)];
  for (const name of names) {
    if (!isDocName(name)) throw bad('The backup is damaged (a document has an invalid name).');
    if (!sizes.has(docEntry(name))) throw bad(`The backup is incomplete (missing ${name}).`);
  }
  const listed = (Array.isArray(manifest.files) ? manifest.files : []).flatMap((entry) => {
    const f = (entry && typeof entry === 'object' ? entry : {}) as Record<string, unknown>;
    if (typeof f.id !== 'string' || !isId(f.id)) throw bad('The backup is damaged (a file has an invalid id).');
    const name = typeof f.name === 'string' && f.name ? f.name.slice(0, 255) : f.id;
    const size = sizes.get(fileEntry(f.id));
    if (size === undefined) return []; // listed without its bytes: skipped, as the app does
    if (size > limits.fileBytes) throw bad(`The backup can't be restored: “${name}” is larger than ${Math.round(limits.fileBytes / MB)} MB.`);
    return [{ id: f.id, name, type: cleanType(f.type), declared: typeof f.size === 'number' ? f.size : 0, size }];
  });
  const files = [...new Map(listed.map((f) => [f.id, f])).values()];
  const fileBytes = files.reduce((sum, f) => sum + f.size, 0);
  if (fileBytes > roomForFiles) throw bad('The backup’s files don’t fit in this workspace’s file storage.');
  const wanted = new Set([...names.map(docEntry), ...files.map((f) => fileEntry(f.id))]);
  const inflated = [...wanted].reduce((sum, entry) => sum + (sizes.get(entry) ?? 0), 0);
  if (inflated > limits.restoreBytes) throw bad(`Backups must unpack to ${Math.round(limits.restoreBytes / MB)} MB or less.`);

  const entries = unzip(bytes, (name) => wanted.has(name));
  const checkedDocs = names.map((name) => {
    const update = entries[docEntry(name)];
    if (!update) throw bad(`The backup is incomplete (missing ${name}).`);
    const doc = new Y.Doc();
    try {
      Y.applyUpdate(doc, update);
    } catch {
      throw bad(`The backup is damaged (${name} can't be read).`);
    } finally {
      doc.destroy();
    }
    return [name, update] as const;
  });
  const checkedFiles = files.map((f) => {
    const data = entries[fileEntry(f.id)];
    // A declared size of 0 is what a manifest without sizes reads as.
    if (!data || (f.declared !== 0 && f.declared !== data.length)) throw bad(`The backup is damaged (${f.name} can't be read).`);
    return { id: f.id, name: f.name, type: f.type, bytes: data };
  });
  return { docs: checkedDocs, files: checkedFiles };
}

export function restoreRoutes(deps: ApiDeps): Route[] {
  const { storage } = deps;
  return [
    {
      method: 'POST',
      path: '/api/workspaces/:id/restore',
      handler: async ({ req, params }) => {
        const m = await requireMember(deps, req, params.id);
        requireRole(m, ['owner', 'admin']);
        const id = m.workspace.id;
        if ((await storage.documentNames(id)).length > 0) throw new HttpError(409, NOT_EMPTY);
        const bytes = await readBytes(req, deps.limits.restoreBytes, `Backups must be ${Math.round(deps.limits.restoreBytes / MB)} MB or smaller.`);
        const room = deps.limits.workspaceBytes - (await storage.filesUsage(id));
        const backup = checkBackup(bytes, deps.limits, room);
        const now = deps.now();
        const files = backup.files.map((f) => ({ workspaceId: id, fileId: f.id, name: f.name, type: f.type, size: f.bytes.length, bytes: f.bytes, createdAt: now }));
        if (storage.importWorkspace) {
          // One transaction, which also refuses when another restore filled the workspace meanwhile.
          try {
            await storage.importWorkspace(id, backup.docs, files);
          } catch (error) {
            if (error instanceof ConflictError) throw new HttpError(409, NOT_EMPTY);
            throw error;
          }
        } else {
          if ((await storage.documentNames(id)).length > 0) throw new HttpError(409, NOT_EMPTY);
          for (const [name, update] of backup.docs) await storage.appendUpdate(id, name, update);
          for (const file of files) await storage.putFile(file);
        }
        deps.events.emit('access', id);
        return {};
      },
    },
  ];
}

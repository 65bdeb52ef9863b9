/**
 * Attachment files of a shared workspace: raw uploads with their id and name in
 * headers, downloads with headers that never let a stored type run as a page
 * of this origin. Guests read only files their pages refer to.
 */
import type { ServerResponse } from 'node:http';
import { atLeast, effectiveLevel } from '../../../core/shared/access';
import { HttpError, NO_ACCESS, readBytes } from '../http/respond';
import type { Route } from '../http/router';
import { filesOfPages } from '../pageContent';
import type { FileRecord } from '../storage/types';
import { loadWorkspaceTree } from '../workspaceTree';
import { requireId, requireMember, type ApiDeps, type Membership } from './context';

const MB = 1024 * 1024;

/** A media type as "type/subtype" with safe parameters, or octet-stream. */
export function cleanType(value: unknown): string {
  const text = typeof value === 'string' ? value.trim().toLowerCase() : '';
  return /^[a-z0-9][a-z0-9!#$&^_.+-]{0,63}\/[a-z0-9][a-z0-9!#$&^_.+-]{0,63}(\s*;\s*[a-z0-9_-]+=[a-z0-9_.-]+)?$/.test(text) ? text : 'application/octet-stream';
}

// Built from code points so the pattern itself holds no control characters.
const CONTROLS = new RegExp(`[${String.fromCharCode(0)}-${String.fromCharCode(31)}${String.fromCharCode(127)}]`, 'g');
const stripControls = (text: string) => text.replace(CONTROLS, '_');

function fileName(header: unknown): string {
  if (typeof header !== 'string' || header === '') return 'file';
  let name: string;
  try {
    name = decodeURIComponent(header);
  } catch {
    name = header;
  }
  // No path parts and no control characters: the name is only ever shown and offered for saving.
  name = stripControls(name).replace(/[/\\]/g, '_').trim().slice(0, 255);
  return name || 'file';
}

/** Content-Disposition with the name percent-encoded as RFC 5987 says (the client reads filename*). */
export function disposition(name: string): string {
  const encoded = encodeURIComponent(name).replace(/['()*]/g, (c) => `%${c.charCodeAt(0).toString(16).toUpperCase()}`);
  const ascii = name.replace(/[^\x20-\x7e]|["\\]/g, '_');
  return `attachment; filename="${ascii}"; filename*=UTF-8''${encoded}`;
}

/** Sends a stored file as a download that the browser will not sniff or run. */
export function sendFile(res: ServerResponse, file: FileRecord, cache = 'private, no-cache'): void {
  res.writeHead(200, {
    'content-type': cleanType(file.type),
    'content-length': String(file.bytes.length),
    'content-disposition': disposition(file.name),
    'x-content-type-options': 'nosniff',
    'content-security-policy': "sandbox; default-src 'none'",
    'cross-origin-resource-policy': 'same-origin',
    'cache-control': cache,
  });
  res.end(file.bytes);
}

const sameBytes = (a: Uint8Array, b: Uint8Array) => a.length === b.length && Buffer.from(a).equals(Buffer.from(b));

export function fileRoutes(deps: ApiDeps): Route[] {
  const { storage } = deps;

  /** Guests upload only when they may edit some page. */
  const mayUpload = async (m: Membership) => {
    if (m.role !== 'guest') return true;
    return (await storage.accessEntries(m.workspace.id)).some((e) => e.principal === 'user' && e.userId === m.user.id && atLeast(e.level, 'edit'));
  };

  const guestMayRead = async (m: Membership, fileId: string) => {
    const tree = await loadWorkspaceTree(storage, m.workspace.id);
    const entries = await storage.accessEntries(m.workspace.id);
    const visible = [...tree.pages.values()].filter((p) =>
      atLeast(effectiveLevel({ role: m.role, userId: m.user.id, chain: tree.chain(p.id), entries }), 'view'),
    );
    return (await filesOfPages(storage, m.workspace.id, visible)).has(fileId);
  };

  return [
    {
      method: 'POST',
      path: '/api/workspaces/:id/files',
      handler: async ({ req, params }) => {
        const m = await requireMember(deps, req, params.id);
        const fileId = requireId(String(req.headers['x-file-id'] ?? ''), 'The file id');
        if (!(await mayUpload(m))) throw new HttpError(403, NO_ACCESS);
        const limitMb = Math.round(deps.limits.fileBytes / MB);
        const bytes = await readBytes(req, deps.limits.fileBytes, `Files must be ${limitMb} MB or smaller.`);
        const existing = await storage.getFile(m.workspace.id, fileId);
        if (existing) {
          // A retried upload is fine; a different file under a taken id would replace someone's attachment.
          if (sameBytes(existing.bytes, bytes)) return {};
          throw new HttpError(409, 'A different file with this id is already stored.');
        }
        const used = await storage.filesUsage(m.workspace.id);
        if (used + bytes.length > deps.limits.workspaceBytes) throw new HttpError(413, 'This workspace has no room left for files.');
        await storage.putFile({
          workspaceId: m.workspace.id,
          fileId,
          name: fileName(req.headers['x-file-name']),
          type: cleanType(req.headers['content-type']),
          size: bytes.length,
          bytes,
          createdAt: deps.now(),
        });
        return {};
      },
    },
    {
      method: 'GET',
      path: '/api/workspaces/:id/files/:fileId',
      handler: async ({ req, res, params }) => {
        const m = await requireMember(deps, req, params.id);
        const fileId = requireId(params.fileId, 'The file id');
        const file = await storage.getFile(m.workspace.id, fileId);
        if (!file) throw new HttpError(404, 'File not found');
        if (m.role === 'guest' && !(await guestMayRead(m, fileId))) throw new HttpError(403, NO_ACCESS);
        sendFile(res, file);
        return undefined;
      },
    },
  ];
}

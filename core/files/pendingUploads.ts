/** Files still to upload, per shared workspace, kept in local storage across windows. */

export const PENDING_KEY = 'tesk-pending-uploads';

export type PendingUploads = Readonly<Record<string, readonly string[]>>;

export interface PendingStorage {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
  removeItem(key: string): void;
}

/** The stored pending uploads; missing or unreadable data counts as empty. */
export function readPending(storage: PendingStorage | null): PendingUploads {
  if (!storage) return {};
  try {
    const raw: unknown = JSON.parse(storage.getItem(PENDING_KEY) ?? '{}');
    if (typeof raw !== 'object' || raw === null || Array.isArray(raw)) return {};
    const out: Record<string, string[]> = {};
    for (const [workspace, ids] of Object.entries(raw)) {
      if (!Array.isArray(ids)) continue;
      const clean = [...new Set(ids.filter((id): id is string => typeof id === 'string' && id !== ''))];
      if (clean.length > 0) out[workspace] = clean;
    }
    return out;
  } catch {
    return {};
  }
}

/** Stores the pending uploads, dropping empty lists; a storage failure is ignored. */
export function writePending(storage: PendingStorage | null, pending: PendingUploads): void {
  if (!storage) return;
  const out: Record<string, readonly string[]> = {};
  for (const [workspace, ids] of Object.entries(pending)) if (ids.length > 0) out[workspace] = ids;
  try {
    if (Object.keys(out).length === 0) storage.removeItem(PENDING_KEY);
    else storage.setItem(PENDING_KEY, JSON.stringify(out));
  } catch {
    // Full storage: the upload is tried again the next time this file is touched.
  }
}

/** Adds a file id to a workspace's list, each id once. */
export function withPending(pending: PendingUploads, workspace: string, id: string): PendingUploads {
  const list = pending[workspace] ?? [];
  return list.includes(id) ? pending : { ...pending, [workspace]: [...list, id] };
}

/** Removes a file id from every workspace's list. */
export function withoutPending(pending: PendingUploads, id: string): PendingUploads {
  const out: Record<string, readonly string[]> = {};
  for (const [workspace, ids] of Object.entries(pending)) {
    const rest = ids.filter((x) => x !== id);
    if (rest.length > 0) out[workspace] = rest;
  }
  return out;
}

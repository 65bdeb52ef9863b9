import { FileStore, type FileServerRequest, type FileInput, type FileRecord, type StoredFile, type UploadedFile } from './fileStore';
import type { PendingStorage } from './pendingUploads';

function windowStorage(): PendingStorage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

/** The window's attachment store: it keeps pending uploads in the window's storage and resumes them when the window is online again. */
export const files = new FileStore({
  pendingStorage: windowStorage(),
  onlineTarget: typeof window === 'undefined' ? null : window,
});

/** Stores a file on this device; fails with "Files must be 200 MB or smaller". */
export function uploadFile(file: FileInput): Promise<UploadedFile> {
  return files.uploadFile(file);
}

/** An address the views can load for a reference; fails with "File not found on this device". */
export function resolveFile(ref: string): Promise<string> {
  return files.resolveFile(ref);
}

/** The stored record of a "local:" reference, else undefined. */
export function fileRecord(ref: string): Promise<FileRecord | undefined> {
  return files.fileRecord(ref);
}

/** Every stored file with its id. */
export function allFiles(): Promise<StoredFile[]> {
  return files.allFiles();
}

/** Stores a record under a given id (backup restore). */
export function putFile(id: string, record: { blob: Blob; name?: string; type?: string; size?: number }): Promise<void> {
  return files.putFile(id, record);
}

/** Stores records under their ids in one transaction: all of them or none (backup restore). */
export function putFiles(records: readonly { id: string; blob: Blob; name?: string; type?: string }[]): Promise<void> {
  return files.putFiles(records);
}

/** Stores bytes as a file; the type defaults from the name's extension. */
export function fileFromBytes(bytes: Uint8Array | ArrayBuffer, name: string, type?: string): Promise<UploadedFile> {
  return files.fileFromBytes(bytes, name, type);
}

/** Sets the shared workspace uploads go to, or null for none. */
export function setUploadWorkspace(workspace: string | null): void {
  files.setUploadWorkspace(workspace);
}

/** Sets the server a shared workspace's files travel through, or null for none. */
export function setFileServer(server: FileServerRequest | null): void {
  files.setServer(server);
}

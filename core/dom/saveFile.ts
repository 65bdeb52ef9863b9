// Needs the document, so it lives with the browser helpers rather than the pure ones in core/shared.
/** How long a saved file's object address lives: long enough for the download to start. */
export const SAVE_URL_MS = 10_000;

/** Offers bytes as a download under a file name and media type. */
export function saveFile(data: Blob | Uint8Array, name: string, type: string): void {
  const blob = data instanceof Blob ? data : new Blob([data as Uint8Array<ArrayBuffer>], { type });
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.rel = 'noopener';
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), SAVE_URL_MS);
}

// How much a single paste may carry: the editor converts a paste in one go on
// the page's thread, so a longer one would hold up the window.

/** The longest text or HTML one paste converts (in characters). */
export const MAX_PASTE_CHARS = 1024 * 1024;

export const PASTE_TOO_LARGE = 'Pastes are limited to 1 MB of text; import a longer text as a file instead.';

/** Whether the clipboard's text or HTML is longer than a paste converts. */
export function pasteTooLarge(data: Pick<DataTransfer, 'getData'> | null | undefined): boolean {
  if (!data) return false;
  return data.getData('text/plain').length > MAX_PASTE_CHARS || data.getData('text/html').length > MAX_PASTE_CHARS;
}

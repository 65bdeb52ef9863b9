// Which addresses a layout may put in a link or an image: a stored value never picks a scheme.
import { fileIdOf } from '../../../../core/files/fileStore';

const OPENABLE = /^(https?|mailto|tel):/i;

/** Whether a link may be opened from a cell: web, mail and phone links only (a phone link holds just digits and "+"). */
export function openableLink(href: string): boolean {
  return OPENABLE.test(href.trim());
}

/** How an image reference is loaded: a stored attachment, a web image, or not at all. */
export function imageSource(src: unknown): { kind: 'local'; ref: string } | { kind: 'web'; url: string } | null {
  if (typeof src !== 'string') return null;
  if (fileIdOf(src) !== null) return { kind: 'local', ref: src };
  return /^https?:\/\/\S+$/i.test(src.trim()) ? { kind: 'web', url: src.trim() } : null;
}

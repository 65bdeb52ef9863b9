// Links, e-mail addresses and phone numbers typed into cells.

const SCHEME_RE = /^[a-zA-Z][a-zA-Z0-9+.-]*:/;
const ALLOWED_SCHEMES = new Set(['http:', 'https:', 'mailto:', 'tel:']);

/**
 * The link a text opens, or null. Text without a scheme is taken as a web
 * address; only web, mail and phone links are accepted, so a stored value can
 * never choose a script or another scheme.
 */
export function normaliseLink(text: unknown): string | null {
  if (typeof text !== 'string') return null;
  const t = text.trim();
  if (t === '') return null;
  const candidate = SCHEME_RE.test(t) ? t : `https://${t}`;
  let url: URL;
  try {
    url = new URL(candidate);
  } catch {
    return null;
  }
  return ALLOWED_SCHEMES.has(url.protocol) ? url.href : null;
}

const EMAIL_RE = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

/** The e-mail test of cells and editors. */
export function isEmail(text: unknown): boolean {
  return typeof text === 'string' && EMAIL_RE.test(text);
}

/** The "mailto:" target of an address. */
export function mailtoHref(address: string): string {
  return `mailto:${address.trim()}`;
}

/** The "tel:" target of a phone number: only its digits and "+". */
export function telHref(phone: string): string {
  return `tel:${phone.replace(/[^\d+]/g, '')}`;
}

/** A link as shown in a cell: without a leading "http://" or "https://". */
export function linkLabel(text: string): string {
  return text.replace(/^https?:\/\//i, '');
}

/** Decodes percent escapes, keeping the text as it is when an escape is malformed. */
export function safeDecode(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

/** The name of a linked file: its last path segment decoded, else the host. */
export function linkFileName(link: string): string {
  let url: URL;
  try {
    url = new URL(link);
  } catch {
    return link;
  }
  const segments = url.pathname.split('/').filter((s) => s !== '');
  const last = segments[segments.length - 1];
  if (last) return safeDecode(last);
  return url.host || link;
}

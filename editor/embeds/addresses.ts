// Addresses stored in media, bookmark and embed blocks come from imports,
// pastes and other devices; they are screened here, where they are drawn.

/** What an address is drawn as: a picture, a player, a file row, a link card or a frame. */
export type AddressUse = 'picture' | 'player' | 'file' | 'link';

const LOCAL_REF = /^local:[A-Za-z0-9_-]{1,64}$/;
// Raster pictures only: an SVG document can carry script.
const RASTER_DATA = /^data:image\/(?:png|jpeg|jpg|gif|webp|avif|bmp)[;,]/i;

/** The web address in a value, normalised, or null unless it is http(s). */
export function webAddress(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  try {
    const url = new URL(value.trim());
    return url.protocol === 'http:' || url.protocol === 'https:' ? url.href : null;
  } catch {
    return null;
  }
}

/**
 * The stored value as something that may be loaded for `use`, or null: a web
 * address, a stored file reference (not for links) or, for pictures, a raster
 * `data:image/` address. Anything else (script, other schemes, SVG, HTML) is never loaded.
 */
export function loadableAddress(value: unknown, use: AddressUse): string | null {
  if (typeof value !== 'string' || value === '') return null;
  const web = webAddress(value);
  if (web) return web;
  if (use !== 'link' && LOCAL_REF.test(value)) return value;
  if (use === 'picture' && RASTER_DATA.test(value)) return value;
  return null;
}

/**
 * Whether an address handed back by the host's `resolveFile` for `ref` may be put
 * in the page: the web or data address itself, or a blob address for a stored file.
 */
export function isResolvedAddress(ref: string, address: unknown, use: AddressUse): address is string {
  if (typeof address !== 'string' || address === '') return false;
  if (LOCAL_REF.test(ref)) return /^blob:/i.test(address) || loadableAddress(address, use) === address;
  return address === ref;
}

/** Size in bytes as short text: "512 B", "1.5 MB", "200 KB"; empty for no size. */
export function sizeText(bytes: unknown): string {
  if (typeof bytes !== 'number' || !Number.isFinite(bytes) || bytes < 0) return '';
  const units = ['B', 'KB', 'MB', 'GB'];
  let value = bytes;
  let unit = 0;
  while (value >= 1024 && unit < units.length - 1) {
    value /= 1024;
    unit++;
  }
  const shown = value < 10 && unit > 0 ? (Math.round(value * 10) / 10).toFixed(1) : String(Math.round(value));
  return `${shown} ${units[unit]}`;
}

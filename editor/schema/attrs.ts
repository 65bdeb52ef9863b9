import type { Attrs, AttributeSpec } from 'prosemirror-model';
import { TEXT_COLOURS } from '../content/types';

/** Schemes a link may use; addresses without a scheme are allowed too. */
export const ALLOWED_LINK_SCHEMES: readonly string[] = Object.freeze([
  'http',
  'https',
  'ftp',
  'ftps',
  'mailto',
  'tel',
  'callto',
  'sms',
  'cid',
  'xmpp',
]);

// Browsers ignore control characters and whitespace inside a scheme ("java\tscript:").
// eslint-disable-next-line no-control-regex
const IGNORED_IN_URL = /[\u0000-\u0020\u007f-\u009f\u00a0\u1680\u180e\u2000-\u2029\u205f\u3000\ufeff]/g;
const SCHEME = /^([a-z][a-z0-9+.-]*):/i;

/** The scheme of an address in lower case, or null when it has none. */
export function schemeOf(href: string): string | null {
  const match = SCHEME.exec(href.replace(IGNORED_IN_URL, ''));
  return match ? match[1].toLowerCase() : null;
}

/** Whether a link may point at this address: an allowed scheme, or none at all. */
export function isAllowedHref(href: unknown): href is string {
  if (typeof href !== 'string') return false;
  const scheme = schemeOf(href);
  return scheme === null || ALLOWED_LINK_SCHEMES.includes(scheme);
}

const COLOUR_SET = new Set<string>(TEXT_COLOURS);

/** Whether the value is one of the text colours. */
export function isTextColour(value: unknown): value is string {
  return typeof value === 'string' && COLOUR_SET.has(value);
}

/** A block colour: a colour name other than "default", or a colour name followed by "_background". */
export function isBlockColour(value: unknown): value is string {
  if (typeof value !== 'string') return false;
  const base = value.endsWith('_background') ? value.slice(0, -'_background'.length) : value;
  return COLOUR_SET.has(base) && base !== 'default';
}

/** Types that carry a block `id`. */
export const ID_TYPES: readonly string[] = Object.freeze([
  'paragraph',
  'heading',
  'blockquote',
  'bulletList',
  'orderedList',
  'taskList',
  'listItem',
  'taskItem',
  'codeBlock',
  'horizontalRule',
  'details',
  'callout',
  'media',
  'bookmark',
  'embed',
  'table',
  'columnList',
  'column',
  'toc',
  'breadcrumb',
  'syncedBlock',
  'buttonBlock',
  'pageBlock',
  'blockMath',
]);

/** Types that carry a `blockColor`. */
export const BLOCK_COLOR_TYPES: readonly string[] = Object.freeze([
  'paragraph',
  'heading',
  'blockquote',
  'listItem',
  'taskItem',
  'details',
  'callout',
]);

/** The shared `id` and, when asked, `blockColor` attributes. */
export function sharedAttrs(type: string): Record<string, AttributeSpec> {
  const out: Record<string, AttributeSpec> = {};
  if (ID_TYPES.includes(type)) out.id = { default: null };
  if (BLOCK_COLOR_TYPES.includes(type)) out.blockColor = { default: null };
  return out;
}

/** Reads `data-id` and `data-block-color` from an element. */
export function parseShared(el: HTMLElement, type: string): Attrs {
  const out: Record<string, unknown> = {};
  if (ID_TYPES.includes(type)) out.id = el.getAttribute('data-id') || null;
  if (BLOCK_COLOR_TYPES.includes(type)) {
    const colour = el.getAttribute('data-block-color');
    out.blockColor = isBlockColour(colour) ? colour : null;
  }
  return out;
}

/** Writes `data-id` and `data-block-color` for a node's attributes. */
export function renderShared(attrs: Attrs): Record<string, string> {
  const out: Record<string, string> = {};
  if (typeof attrs.id === 'string' && attrs.id) out['data-id'] = attrs.id;
  if (typeof attrs.blockColor === 'string' && attrs.blockColor) out['data-block-color'] = attrs.blockColor;
  return out;
}

const NUMERIC = new Set(['size', 'width', 'height', 'level', 'reminderAt']);

/**
 * Encodes the own attributes of a type as `data-{name}` (lower-cased by HTML),
 * writing only values that are not null.
 */
export function renderData(attrs: Attrs, keys: readonly string[]): Record<string, string> {
  const out: Record<string, string> = {};
  for (const key of keys) {
    const value = attrs[key] as unknown;
    if (value === null || value === undefined) continue;
    out[`data-${key.toLowerCase()}`] = String(value);
  }
  return out;
}

/** Decodes `data-{name}` attributes back; a missing attribute gives the default. */
export function parseData(el: HTMLElement, defaults: Readonly<Record<string, unknown>>): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const [key, fallback] of Object.entries(defaults)) {
    const raw = el.getAttribute(`data-${key.toLowerCase()}`);
    if (raw === null) {
      out[key] = fallback;
    } else if (NUMERIC.has(key)) {
      const n = Number(raw);
      out[key] = raw.trim() !== '' && Number.isFinite(n) ? n : fallback;
    } else if (key === 'hasTime') {
      out[key] = raw === 'true';
    } else {
      out[key] = raw;
    }
  }
  return out;
}

/** Attribute specs with the given defaults. */
export function attrSpecs(defaults: Readonly<Record<string, unknown>>): Record<string, AttributeSpec> {
  const out: Record<string, AttributeSpec> = {};
  for (const [key, value] of Object.entries(defaults)) out[key] = { default: value };
  return out;
}

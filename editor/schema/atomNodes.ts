import type { Attrs, DOMOutputSpec, NodeSpec } from 'prosemirror-model';
import { attrSpecs, isAllowedHref, parseData, parseShared, renderData, renderShared, sharedAttrs } from './attrs';

// Blocks and inline nodes that have no editable content; their views draw them.

function el(node: Node): HTMLElement {
  return node as HTMLElement;
}

export const MEDIA_DEFAULTS = Object.freeze({ kind: 'image', src: null, name: null, size: null, caption: '', width: null });
export const BOOKMARK_DEFAULTS = Object.freeze({ url: null, title: null, description: null, image: null, icon: null });
export const EMBED_DEFAULTS = Object.freeze({ url: null, provider: null, height: 400 });
export const PAGE_BLOCK_DEFAULTS = Object.freeze({ pageId: null, kind: 'child' });
export const DATABASE_DEFAULTS = Object.freeze({ databaseId: null, viewSet: 'main' });
export const SYNCED_DEFAULTS = Object.freeze({ syncedId: null });
export const BUTTON_DEFAULTS = Object.freeze({ label: 'New button', action: 'insert', template: '[]', pageId: null, url: null });
export const MENTION_DEFAULTS = Object.freeze({
  kind: null,
  id: null,
  label: null,
  mentionId: null,
  hasTime: false,
  reminderAt: null,
});

const MEDIA_KINDS = ['image', 'video', 'audio', 'file'];
// Raster data only: an SVG picture can carry script.
const WEB_IMAGE = /^(https?:|data:image\/(?:png|jpeg|jpg|gif|webp|avif|bmp)[;,])/i;
const WEB_MEDIA = /^https?:/i;

function safeHref(value: unknown): string {
  return typeof value === 'string' && isAllowedHref(value) ? value : '';
}

/** A block atom stored as a `div` with `data-type` and its attributes as data attributes. */
function dataBlock(type: string, defaults: Readonly<Record<string, unknown>>, inner?: (attrs: Attrs) => DOMOutputSpec): NodeSpec {
  const keys = Object.keys(defaults);
  return {
    group: 'block',
    atom: true,
    draggable: true,
    selectable: true,
    attrs: { ...attrSpecs(defaults), ...sharedAttrs(type) },
    parseDOM: [
      {
        tag: `div[data-type="${type}"]`,
        getAttrs: (n) => ({ ...parseData(el(n), defaults), ...parseShared(el(n), type) }),
      },
    ],
    toDOM: (node) => {
      const attrs = { 'data-type': type, ...renderData(node.attrs, keys), ...renderShared(node.attrs) };
      return inner ? ['div', attrs, inner(node.attrs)] : ['div', attrs];
    },
  };
}

function mediaFromElement(n: Node, kind: string): Attrs | false {
  const src = el(n).getAttribute('src');
  if (!src) return false;
  if (!(kind === 'image' ? WEB_IMAGE : WEB_MEDIA).test(src.trim())) return false;
  return { ...MEDIA_DEFAULTS, kind, src, caption: kind === 'image' ? (el(n).getAttribute('alt') ?? '') : '' };
}

function mentionText(attrs: Attrs): string {
  const label = typeof attrs.label === 'string' ? attrs.label : '';
  return attrs.kind === 'page' ? label : `@${label}`;
}

export const atomNodes: Record<string, NodeSpec> = {
  media: {
    group: 'block',
    atom: true,
    draggable: true,
    attrs: { ...attrSpecs(MEDIA_DEFAULTS), ...sharedAttrs('media') },
    parseDOM: [
      {
        tag: 'figure[data-type="media"]',
        getAttrs: (n) => {
          const attrs = parseData(el(n), MEDIA_DEFAULTS);
          if (!MEDIA_KINDS.includes(attrs.kind as string)) attrs.kind = 'image';
          return { ...attrs, ...parseShared(el(n), 'media') };
        },
      },
      { tag: 'img[src]', getAttrs: (n) => mediaFromElement(n, 'image') },
      { tag: 'video[src]', getAttrs: (n) => mediaFromElement(n, 'video') },
      { tag: 'audio[src]', getAttrs: (n) => mediaFromElement(n, 'audio') },
    ],
    toDOM: (node) => {
      const a = node.attrs;
      const outer = { 'data-type': 'media', ...renderData(a, Object.keys(MEDIA_DEFAULTS)), ...renderShared(a) };
      const src = typeof a.src === 'string' ? a.src : '';
      if (a.kind === 'image' && src && WEB_IMAGE.test(src)) {
        return ['figure', outer, ['img', { src, alt: String(a.caption ?? '') }]];
      }
      const text = (typeof a.name === 'string' && a.name) || src || 'File';
      return ['figure', outer, ['a', { href: safeHref(src) }, text]];
    },
  },
  bookmark: dataBlock('bookmark', BOOKMARK_DEFAULTS, (a) => [
    'a',
    { href: safeHref(a.url) },
    (typeof a.title === 'string' && a.title) || (typeof a.url === 'string' ? a.url : ''),
  ]),
  embed: dataBlock('embed', EMBED_DEFAULTS, (a) => [
    'a',
    { href: safeHref(a.url) },
    typeof a.url === 'string' ? a.url : '',
  ]),
  toc: dataBlock('toc', {}),
  breadcrumb: dataBlock('breadcrumb', {}),
  pageBlock: dataBlock('pageBlock', PAGE_BLOCK_DEFAULTS),
  database: dataBlock('database', DATABASE_DEFAULTS),
  syncedBlock: dataBlock('syncedBlock', SYNCED_DEFAULTS),
  buttonBlock: dataBlock('buttonBlock', BUTTON_DEFAULTS),
  blockMath: {
    group: 'block',
    atom: true,
    attrs: { latex: { default: '' }, ...sharedAttrs('blockMath') },
    parseDOM: [
      {
        tag: 'div[data-type="block-math"]',
        getAttrs: (n) => ({ latex: el(n).getAttribute('data-latex') ?? '', ...parseShared(el(n), 'blockMath') }),
      },
    ],
    toDOM: (node) => [
      'div',
      { 'data-type': 'block-math', 'data-latex': String(node.attrs.latex ?? ''), ...renderShared(node.attrs) },
      String(node.attrs.latex ?? ''),
    ],
  },
  mention: {
    group: 'inline',
    inline: true,
    atom: true,
    selectable: true,
    attrs: attrSpecs(MENTION_DEFAULTS),
    leafText: (node) => `@${typeof node.attrs.label === 'string' ? node.attrs.label : ''}`,
    parseDOM: [
      {
        tag: 'span[data-type="mention"]',
        getAttrs: (n) => parseData(el(n), MENTION_DEFAULTS),
      },
    ],
    toDOM: (node) => {
      const a = node.attrs;
      const attrs: Record<string, string> = { 'data-type': 'mention', ...renderData(a, ['kind', 'id', 'label', 'mentionId']) };
      if (a.hasTime === true) attrs['data-hastime'] = 'true';
      if (typeof a.reminderAt === 'number') attrs['data-reminderat'] = String(a.reminderAt);
      return ['span', attrs, mentionText(a)];
    },
  },
  inlineMath: {
    group: 'inline',
    inline: true,
    atom: true,
    attrs: { latex: { default: '' } },
    leafText: (node) => String(node.attrs.latex ?? ''),
    parseDOM: [{ tag: 'span[data-type="inline-math"]', getAttrs: (n) => ({ latex: el(n).getAttribute('data-latex') ?? '' }) }],
    toDOM: (node) => [
      'span',
      { 'data-type': 'inline-math', 'data-latex': String(node.attrs.latex ?? '') },
      String(node.attrs.latex ?? ''),
    ],
  },
};

/**
 * A link preview read from a page's HTML: <title>, the description and the
 * og: tags, in one linear pass over at most the first 512 KB (nothing is
 * rendered or run). Addresses in it are resolved against the page and kept
 * only when they are http(s).
 */

export interface LinkPreview {
  readonly url: string;
  readonly title: string;
  readonly description: string;
  readonly image?: string;
  readonly icon?: string;
  readonly siteName?: string;
}

const SCAN_LIMIT = 512 * 1024;
const NAMED: Record<string, string> = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'", nbsp: ' ' };

function decodeEntities(text: string): string {
  return text.replace(/&(#x[0-9a-f]{1,6}|#\d{1,7}|[a-z]{2,8});/gi, (whole, code: string) => {
    if (code[0] === '#') {
      const n = code[1] === 'x' || code[1] === 'X' ? parseInt(code.slice(2), 16) : parseInt(code.slice(1), 10);
      return n > 0 && n <= 0x10ffff && !(n >= 0xd800 && n <= 0xdfff) ? String.fromCodePoint(n) : whole;
    }
    return NAMED[code.toLowerCase()] ?? whole;
  });
}

// Built from code points so the pattern itself holds no control characters.
const CONTROLS = new RegExp(`[${String.fromCharCode(0)}-${String.fromCharCode(31)}${String.fromCharCode(127)}]`, 'g');

const clean = (text: string, max: number) =>
  decodeEntities(text)
    .replace(CONTROLS, ' ')
    .replace(/\s+/g, ' ')
    .trim()
    .slice(0, max);

function attributes(tag: string): Map<string, string> {
  const attrs = new Map<string, string>();
  for (const m of tag.matchAll(/([a-zA-Z_:][-a-zA-Z0-9_:.]*)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'=<>`]+))/g)) {
    const name = m[1].toLowerCase();
    if (!attrs.has(name)) attrs.set(name, m[2] ?? m[3] ?? m[4] ?? '');
  }
  return attrs;
}

function httpUrl(value: string | undefined, base: string): string | undefined {
  if (!value) return undefined;
  try {
    const url = new URL(decodeEntities(value.trim()), base);
    if (url.protocol !== 'http:' && url.protocol !== 'https:') return undefined;
    url.username = '';
    url.password = '';
    return url.href.slice(0, 2048);
  } catch {
    return undefined;
  }
}

/** The preview of an HTML text fetched from `url`; the host name stands in for a missing title. */
export function readPreview(html: string, url: string): LinkPreview {
  const text = html.slice(0, SCAN_LIMIT);
  const meta = new Map<string, string>();
  let icon: string | undefined;
  for (const m of text.matchAll(/<(meta|link)\b([^>]{0,4096})>/gi)) {
    const attrs = attributes(m[2]);
    if (m[1].toLowerCase() === 'meta') {
      const key = (attrs.get('property') ?? attrs.get('name') ?? '').toLowerCase();
      const content = attrs.get('content');
      if (key && content !== undefined && !meta.has(key)) meta.set(key, content);
    } else if (!icon && /(^|\s)(shortcut\s+)?icon(\s|$)/i.test(attrs.get('rel') ?? '')) {
      icon = attrs.get('href');
    }
  }
  const titleTag = /<title\b[^>]{0,1024}>([^<]{0,4096})/i.exec(text)?.[1] ?? '';
  const host = (() => {
    try {
      return new URL(url).hostname;
    } catch {
      return url;
    }
  })();
  const title = clean(meta.get('og:title') ?? meta.get('twitter:title') ?? titleTag, 300) || host;
  const description = clean(meta.get('og:description') ?? meta.get('description') ?? meta.get('twitter:description') ?? '', 1000);
  const preview: { -readonly [K in keyof LinkPreview]: LinkPreview[K] } = { url, title, description };
  const image = httpUrl(meta.get('og:image') ?? meta.get('og:image:url') ?? meta.get('twitter:image'), url);
  if (image) preview.image = image;
  const iconUrl = httpUrl(icon, url);
  if (iconUrl) preview.icon = iconUrl;
  const siteName = clean(meta.get('og:site_name') ?? '', 200);
  if (siteName) preview.siteName = siteName;
  return preview;
}

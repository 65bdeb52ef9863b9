// Links to known services turned into the address their player or viewer loads
// in a frame. Hosts are configuration; the link shapes and frame paths are fixed.

/** What an embeddable link becomes. */
export interface EmbedRecognition {
  /** Display name of the service. */
  provider: string;
  /** Address to load in the frame. */
  src: string;
  /** Default frame height in pixels. */
  height: number;
}

/** The hosts the recogniser knows, by role. */
export const EMBED_HOSTS = Object.freeze({
  youtube: 'youtube.com',
  youtubeShort: 'youtu.be',
  youtubePrivate: 'youtube-nocookie.com',
  vimeo: 'vimeo.com',
  vimeoPlayer: 'player.vimeo.com',
  loom: 'loom.com',
  figma: 'figma.com',
  search: 'google.com',
  maps: 'maps.google.com',
  spotify: 'open.spotify.com',
  codepen: 'codepen.io',
  officeDocs: 'docs.google.com',
  codeSnippets: 'gist.github.com',
  excalidraw: 'excalidraw.com',
  miro: 'miro.com',
  airtable: 'airtable.com',
  typeform: 'typeform.com',
});

const H = EMBED_HOSTS;
const VIDEO_ID = /^[A-Za-z0-9_-]{6,}$/;
const ID_CHARS = /^[A-Za-z0-9_-]+$/;

type Rule = (url: URL, host: string, link: string) => EmbedRecognition | null | undefined;

const isOrUnder = (host: string, domain: string) => host === domain || host.endsWith(`.${domain}`);

function youtubeId(url: URL, host: string): string | null {
  const parts = url.pathname.split('/').filter(Boolean);
  let id: string | null | undefined;
  if (host === H.youtubeShort) id = parts[0];
  else if (url.pathname === '/watch') id = url.searchParams.get('v');
  else if (parts.length >= 2 && ['embed', 'shorts', 'live'].includes(parts[0]) && ID_CHARS.test(parts[1])) id = parts[1];
  return id && VIDEO_ID.test(id) ? id : null;
}

function youtube(url: URL, host: string): EmbedRecognition | null | undefined {
  if (host !== H.youtube && host !== H.youtubeShort && host !== H.youtubePrivate) return undefined;
  const id = youtubeId(url, host);
  if (!id) return null;
  const t = /^\d+/.exec(url.searchParams.get('t') ?? '')?.[0];
  const start = t === undefined ? '' : `?start=${Number(t)}`;
  return { provider: 'YouTube', src: `https://www.${H.youtubePrivate}/embed/${id}${start}`, height: 400 };
}

function mapsPlace(url: URL): string | null {
  const q = url.searchParams.get('q');
  if (q) return q;
  const place = /\/maps\/place\/([^/]+)/.exec(url.pathname)?.[1];
  if (place) {
    try {
      return decodeURIComponent(place.replace(/\+/g, ' '));
    } catch {
      return place.replace(/\+/g, ' ');
    }
  }
  const at = /@([+-]?\d+(?:\.\d+)?),([+-]?\d+(?:\.\d+)?)/.exec(url.pathname);
  return at ? `${at[1]},${at[2]}` : null;
}

function nameOf(host: string): string {
  const first = host.split('.')[0];
  return first.charAt(0).toUpperCase() + first.slice(1);
}

// The first rule that answers (a result or null) decides; undefined passes to the next.
const RULES: readonly Rule[] = [
  youtube,
  (url, host) => {
    if (host !== H.vimeo) return undefined;
    const digits = /^\/(\d+)$/.exec(url.pathname)?.[1];
    return digits ? { provider: 'Vimeo', src: `https://${H.vimeoPlayer}/video/${digits}`, height: 400 } : null;
  },
  (url, host) => {
    if (host !== H.loom) return undefined;
    const id = /^\/(?:share|embed)\/([A-Za-z0-9_]+)$/.exec(url.pathname)?.[1];
    return id ? { provider: 'Loom', src: `https://www.${H.loom}/embed/${id}`, height: 400 } : null;
  },
  (url, host, link) => {
    if (host !== H.figma) return undefined;
    if (!/^\/(?:file|design|proto|board)\//.test(url.pathname)) return null;
    return { provider: 'Figma', src: `https://www.${H.figma}/embed?embed_host=workspace&url=${encodeURIComponent(link)}`, height: 450 };
  },
  (url, host) => {
    if (!isOrUnder(host, H.search) || !url.pathname.startsWith('/maps')) return undefined;
    const place = mapsPlace(url);
    return place ? { provider: 'Google Maps', src: `https://${H.maps}/maps?q=${encodeURIComponent(place)}&output=embed`, height: 400 } : null;
  },
  (url, host) => {
    if (host !== H.spotify) return undefined;
    const m = /^\/(track|album|playlist|episode|show|artist)\/([A-Za-z0-9]+)\/?$/.exec(url.pathname);
    if (!m) return null;
    return { provider: 'Spotify', src: `https://${H.spotify}/embed/${m[1]}/${m[2]}`, height: m[1] === 'track' ? 152 : 352 };
  },
  (url, host) => {
    if (host !== H.codepen) return undefined;
    const m = /^\/([^/]+)\/(?:pen|full|details)\/([A-Za-z0-9_-]+)\/?$/.exec(url.pathname);
    return m ? { provider: 'CodePen', src: `https://${H.codepen}/${m[1]}/embed/${m[2]}?default-tab=result`, height: 400 } : null;
  },
  (url, host) => {
    if (host !== H.officeDocs) return undefined;
    return /^\/(?:document|spreadsheets|presentation|forms)\//.test(url.pathname)
      ? { provider: 'Google Drive', src: url.href, height: 500 }
      : null;
  },
  // A known host whose pages refuse to be framed.
  (_url, host) => (host === H.codeSnippets ? null : undefined),
  (url, host) => {
    const known = host === H.excalidraw || host === H.miro || host === H.airtable || isOrUnder(host, H.typeform);
    return known ? { provider: nameOf(host), src: url.href, height: 500 } : undefined;
  },
];

/** The frame a link to a known service shows, or null when it cannot be embedded. */
export function recogniseEmbed(text: string): EmbedRecognition | null {
  const link = text.trim();
  let url: URL;
  try {
    url = new URL(link);
  } catch {
    return null;
  }
  if (url.protocol !== 'http:' && url.protocol !== 'https:') return null;
  const host = url.hostname.toLowerCase().replace(/^www\./, '').replace(/^m\./, '');
  for (const rule of RULES) {
    const found = rule(url, host, link);
    if (found !== undefined) return found;
  }
  return null;
}

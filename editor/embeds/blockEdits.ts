import { recogniseEmbed } from './recogniseEmbed';
import { webAddress } from './addresses';

// What the media, bookmark and embed views write when the user acts: each
// answer is either the attributes to set or the message to show instead.

export type MediaKind = 'image' | 'video' | 'audio' | 'file';

export type Edit = { ok: true; attrs: Record<string, unknown> } | { ok: false; message: string };

export const INVALID_LINK = 'Please enter a valid http(s) link';

/** A block's media kind; unknown or missing kinds are pictures. */
export function mediaKind(value: unknown): MediaKind {
  return value === 'video' || value === 'audio' || value === 'file' ? value : 'image';
}

/** The media kind a file of this type becomes. */
export function kindOfType(type: string): MediaKind {
  if (type.startsWith('image/')) return 'image';
  if (type.startsWith('video/')) return 'video';
  if (type.startsWith('audio/')) return 'audio';
  return 'file';
}

/** The texts and file filter of each media kind. */
export const MEDIA_KINDS: Readonly<Record<MediaKind, { label: string; accept: string; noun: string }>> = Object.freeze({
  image: { label: 'Add an image', accept: 'image/*', noun: 'image' },
  video: { label: 'Embed or upload a video', accept: 'video/*', noun: 'video' },
  audio: { label: 'Embed or upload audio', accept: 'audio/*', noun: 'audio' },
  file: { label: 'Upload or embed a file', accept: '*/*', noun: 'file' },
});

/** A media block's source from a typed link: the link and the file name it ends in. */
export function mediaFromLink(text: string): Edit {
  const href = webAddress(text);
  if (!href) return { ok: false, message: INVALID_LINK };
  const url = new URL(href);
  let name: string;
  if (url.pathname.endsWith('/')) name = url.hostname;
  else {
    const last = url.pathname.split('/').pop() ?? '';
    try {
      name = decodeURIComponent(last);
    } catch {
      name = last;
    }
  }
  return { ok: true, attrs: { src: href, name: name || url.hostname } };
}

/** A bookmark's address from a typed link. */
export function bookmarkFromLink(text: string): Edit {
  const href = webAddress(text);
  return href ? { ok: true, attrs: { url: href } } : { ok: false, message: INVALID_LINK };
}

/** The toast for a link that cannot be embedded, naming the block's provider when it has one. */
export function notEmbeddableMessage(provider: unknown): string {
  const hint = typeof provider === 'string' && provider ? `Paste a ${provider} link.` : 'Try YouTube, Figma, Google Maps, Loom…';
  return `That link can't be embedded. ${hint}`;
}

/** An embed's attributes from a typed link; any recognised service is taken. */
export function embedFromLink(text: string, provider: unknown): Edit {
  const found = recogniseEmbed(text);
  if (!found) return { ok: false, message: notEmbeddableMessage(provider) };
  return { ok: true, attrs: { url: text.trim(), provider: found.provider, height: found.height } };
}

export interface Preview {
  title?: string | null;
  description?: string | null;
  image?: string | null;
  icon?: string | null;
}

const text = (v: unknown) => (typeof v === 'string' && v !== '' ? v : null);

/** What an unfurl answer (or its failure, `null`) writes to a bookmark of `url`. */
export function unfurledAttrs(url: string, preview: Preview | null | undefined, failed = false): Record<string, unknown> {
  let host = url;
  try {
    host = new URL(url).hostname;
  } catch {
    // kept as typed
  }
  if (failed) return { title: host };
  return {
    title: text(preview?.title) ?? host,
    description: text(preview?.description),
    image: text(preview?.image),
    icon: text(preview?.icon),
  };
}

/** Embed heights while resizing: whole pixels between 120 and 1200. */
export const EMBED_MIN_HEIGHT = 120;
export const EMBED_MAX_HEIGHT = 1200;

export function resizedHeight(start: number, movedBy: number): number {
  return Math.min(EMBED_MAX_HEIGHT, Math.max(EMBED_MIN_HEIGHT, start + movedBy));
}

/** A stored embed height, or the default. */
export function embedHeight(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) && value > 0 ? value : 400;
}

/** Media types by file extension, for files made from bytes and a name. */
const BY_EXTENSION: Readonly<Record<string, string>> = Object.freeze({
  png: 'image/png',
  jpg: 'image/jpeg',
  jpeg: 'image/jpeg',
  gif: 'image/gif',
  webp: 'image/webp',
  svg: 'image/svg+xml',
  avif: 'image/avif',
  mp4: 'video/mp4',
  webm: 'video/webm',
  mov: 'video/quicktime',
  mp3: 'audio/mpeg',
  wav: 'audio/wav',
  ogg: 'audio/ogg',
  m4a: 'audio/mp4',
  pdf: 'application/pdf',
  txt: 'text/plain',
  csv: 'text/csv',
  zip: 'application/zip',
});

export const FALLBACK_MEDIA_TYPE = 'application/octet-stream';

/** The media type of a file name's extension (the lower-cased text after the last "."). */
export function mediaTypeFor(name: string): string {
  const dot = name.lastIndexOf('.');
  if (dot < 0) return FALLBACK_MEDIA_TYPE;
  const ext = name.slice(dot + 1).toLowerCase();
  return Object.prototype.hasOwnProperty.call(BY_EXTENSION, ext) ? BY_EXTENSION[ext] : FALLBACK_MEDIA_TYPE;
}

export type MediaKind = 'image' | 'video' | 'audio' | 'file';

/** Which media block shows a file of this type. */
export function mediaKindFor(type: string): MediaKind {
  if (type.startsWith('image/')) return 'image';
  if (type.startsWith('video/')) return 'video';
  if (type.startsWith('audio/')) return 'audio';
  return 'file';
}

import { useEffect, useState } from 'react';
import { resolveFile } from '../../../../core/files/files';
import { imageSource } from './safeLinks';

/** The address to load an image reference from, once the attachment has been read; null until then or when refused. */
export function useImage(src: unknown): string | null {
  const source = imageSource(src);
  const key = source ? (source.kind === 'local' ? source.ref : source.url) : null;
  const [resolved, setResolved] = useState<{ key: string; url: string } | null>(null);
  useEffect(() => {
    if (!key || !key.startsWith('local:')) return;
    let live = true;
    resolveFile(key).then(
      (url) => live && setResolved({ key, url }),
      () => live && setResolved(null),
    );
    return () => {
      live = false;
    };
  }, [key]);
  if (!source) return null;
  if (source.kind === 'web') return source.url;
  return resolved?.key === key ? resolved.url : null;
}

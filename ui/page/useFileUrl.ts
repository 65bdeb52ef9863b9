import { useEffect, useState } from 'react';
import { resolveFile } from '../../core/files/files';
import { safeImageSource } from './coverStyle';

/** The loadable address of a stored file or web image; null while resolving or when missing. */
export function useFileUrl(ref: string | null): string | null {
  const [url, setUrl] = useState<{ ref: string; url: string | null } | null>(null);
  useEffect(() => {
    if (!ref) return;
    let live = true;
    resolveFile(ref).then(
      (address) => live && setUrl({ ref, url: safeImageSource(address) ? address : null }),
      () => live && setUrl({ ref, url: null }),
    );
    return () => {
      live = false;
    };
  }, [ref]);
  return ref && url?.ref === ref ? url.url : null;
}

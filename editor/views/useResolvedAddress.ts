import { useEffect, useState } from 'react';
import type { EditorHost } from '../host';
import { isResolvedAddress, loadableAddress, type AddressUse } from '../embeds/addresses';

/**
 * The address a stored `src` can be shown at, or null: screened before and
 * after the host's `resolveFile`, and null until it answers or when it fails.
 */
export function useResolvedAddress(host: EditorHost | null, src: unknown, use: AddressUse): string | null {
  const ref = loadableAddress(src, use);
  const [resolved, setResolved] = useState<{ ref: string; address: string | null } | null>(null);
  useEffect(() => {
    if (!ref) return;
    let live = true;
    const settle = (address: unknown) => {
      if (live) setResolved({ ref, address: isResolvedAddress(ref, address, use) ? address : null });
    };
    if (!host) {
      // Without a host only web and inline addresses can be shown.
      settle(ref.startsWith('local:') ? null : ref);
      return;
    }
    try {
      Promise.resolve(host.resolveFile(ref)).then(settle, () => settle(null));
    } catch {
      settle(null);
    }
    return () => {
      live = false;
    };
  }, [host, ref, use]);
  return ref && resolved?.ref === ref ? resolved.address : null;
}

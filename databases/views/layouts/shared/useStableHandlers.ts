import { useMemo, useRef } from 'react';

type Handler = ((...args: never[]) => unknown) | undefined;

/**
 * Handlers that keep their identity from one draw to the next while always
 * calling the latest ones, so memoised rows and cards are not redrawn because a
 * parent made new closures. Which handlers are given (not their bodies) decides
 * the identity: one given or taken away makes a new object.
 */
export function useStableHandlers<T extends { [K in keyof T]: Handler }>(handlers: T): T {
  const latest = useRef<Record<string, Handler>>(handlers);
  const given: Record<string, Handler> = handlers;
  latest.current = given;
  const shape = Object.keys(given)
    .filter((k) => given[k] !== undefined)
    .join(',');
  return useMemo(() => {
    const out: Record<string, (...args: never[]) => unknown> = {};
    for (const k of shape.split(',')) {
      if (k) out[k] = (...args: never[]) => latest.current[k]?.(...args);
    }
    return out as T;
  }, [shape]);
}

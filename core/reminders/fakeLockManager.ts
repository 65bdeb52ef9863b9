/** For tests: the web view's lock manager, for Node where there is none. */
import type { LockManagerLike } from './oneWindow';

/** Web Locks as one origin has them: a queue per name, each holder keeping it until its promise settles. */
export function fakeLockManager(): LockManagerLike & { holders(): number } {
  const queues = new Map<string, Array<{ run: () => void }>>();
  let holding = 0;
  const next = (name: string) => queues.get(name)?.[0]?.run();
  return {
    holders: () => holding,
    request(name, options, callback) {
      return new Promise((resolve, reject) => {
        const queue = queues.get(name) ?? [];
        queues.set(name, queue);
        const entry = {
          run: () => {
            holding++;
            void callback().finally(() => {
              holding--;
              queue.shift();
              resolve(undefined);
              next(name);
            });
          },
        };
        options.signal?.addEventListener('abort', () => {
          const at = queue.indexOf(entry);
          // Only a request still waiting is withdrawn; a held lock is let go by its holder.
          if (at > 0) {
            queue.splice(at, 1);
            reject(new DOMException('aborted', 'AbortError'));
          }
        });
        queue.push(entry);
        if (queue.length === 1) entry.run();
      });
    },
  };
}

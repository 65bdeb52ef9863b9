import type { createLowlight } from 'lowlight';
import { EventChannel } from '../../core/shared/listenable';

// lowlight with its common grammars, loaded on first use so pages without code pay nothing for it.

type Lowlight = ReturnType<typeof createLowlight>;
type HastNode = ReturnType<Lowlight['highlight']>['children'][number];

/** A highlighted run of a code block's text, by offset into the text. */
export interface CodeToken {
  from: number;
  to: number;
  className: string;
}

let engine: Lowlight | null = null;
let loading: Promise<void> | null = null;
const ready = new EventChannel();

/** Loads the highlighter once; resolves when `highlightCode` can answer. */
export function loadHighlighter(): Promise<void> {
  loading ??= import('lowlight').then((m) => {
    engine = m.createLowlight(m.common);
    ready.send();
    ready.dispose();
  });
  loading.catch(() => (loading = null));
  return loading;
}

/** Calls back once the highlighter has loaded (never when it already has); returns the disposer. */
export function onHighlighterReady(listener: () => void): () => void {
  if (engine) return () => undefined;
  return ready.subscribe(listener);
}

/** Whether the highlighter has loaded. */
export function highlighterReady(): boolean {
  return engine !== null;
}

function collect(nodes: readonly HastNode[], classes: string, offset: number, out: CodeToken[]): number {
  for (const node of nodes) {
    if (node.type === 'text') {
      const end = offset + node.value.length;
      if (classes && end > offset) out.push({ from: offset, to: end, className: classes });
      offset = end;
    } else if (node.type === 'element') {
      const own = node.properties?.className;
      const names = Array.isArray(own) ? own.join(' ') : typeof own === 'string' ? own : '';
      offset = collect(node.children as HastNode[], names ? (classes ? `${classes} ${names}` : names) : classes, offset, out);
    }
  }
  return offset;
}

// Several code blocks often hold the same text (copies, undo rebuilding the document); a small cache serves them.
const CACHE_SIZE = 400;
const cache = new Map<string, readonly CodeToken[]>();

/** The tokens of a text in a language; none for plain text, unknown languages or before loading. */
export function highlightCode(language: string, text: string): readonly CodeToken[] {
  if (!engine) {
    // The first code block asks for the grammars; editors draw again when they arrive.
    void loadHighlighter().catch(() => undefined);
    return [];
  }
  if (language === 'plaintext' || !text || !engine.registered(language)) return [];
  const key = `${language}\u0000${text}`;
  const hit = cache.get(key);
  if (hit) {
    cache.delete(key);
    cache.set(key, hit);
    return hit;
  }
  const out: CodeToken[] = [];
  try {
    collect(engine.highlight(language, text).children, '', 0, out);
  } catch {
    // A grammar that throws on odd input leaves the text plain.
    out.length = 0;
  }
  cache.set(key, out);
  if (cache.size > CACHE_SIZE) cache.delete(cache.keys().next().value as string);
  return out;
}

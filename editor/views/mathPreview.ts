import type { Katex } from './katexLoader';

/** What the equation editor shows under its field: the drawn equation, or the reason it does not parse. */
export type MathPreview = { html: string; error: null } | { html: null; error: string };

const PREFIX = 'KaTeX parse error: ';

/** The live preview of an equation's text (a placeholder while it is blank). */
export function mathPreview(katex: Katex, latex: string, display: boolean): MathPreview {
  const source = latex.trim() === '' ? '\\text{…}' : latex;
  try {
    return { html: katex.renderToString(source, { displayMode: display, throwOnError: true, strict: 'ignore', trust: false }), error: null };
  } catch (error) {
    const message = error instanceof Error ? error.message : '';
    const text = message.startsWith(PREFIX) ? message.slice(PREFIX.length) : message;
    return { html: null, error: text.trim() || 'Invalid equation' };
  }
}

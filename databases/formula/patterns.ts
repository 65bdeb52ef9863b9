import { RE2JS } from 're2js';

/**
 * Regular expressions for the text functions. Formulas run on the interface thread
 * for every row of every open view, so patterns run on a linear-time engine (RE2):
 * no pattern can freeze the app by backtracking. The price is that back-references
 * and lookaround, which need backtracking, are refused with a message saying so.
 */

export const MAX_PATTERN_LENGTH = 500;

/** A pattern that could not be compiled; the message is for the user. */
export class PatternError extends Error {}

const cache = new Map<string, RE2JS>();
const CACHE_LIMIT = 500;

// Only the backtracking features are named; other refusals get the general message.
const UNSUPPORTED = /\\[1-9]|\\k<|\(\?<?[=!]/;

/** ECMAScript's \uXXXX and \u{X…} escapes in RE2's spelling; other text is left alone. */
function toRe2(pattern: string): string {
  return pattern.replace(/(\\+)u(\{[0-9a-fA-F]+\}|[0-9a-fA-F]{4})/g, (all, slashes: string, code: string) => {
    if (slashes.length % 2 === 0) return all;
    const hex = code.startsWith('{') ? code.slice(1, -1) : code;
    return `${slashes.slice(1)}\\x{${hex}}`;
  });
}

/** The compiled pattern, or a PatternError with the user's message. */
export function compilePattern(pattern: string): RE2JS {
  if (pattern.length > MAX_PATTERN_LENGTH) throw new PatternError('Pattern is too long');
  const cached = cache.get(pattern);
  if (cached) return cached;
  let re: RE2JS;
  try {
    re = RE2JS.compile(toRe2(pattern));
  } catch {
    if (UNSUPPORTED.test(pattern)) {
      throw new PatternError(`"${pattern}" isn't a valid pattern: back-references and lookaround aren't supported`);
    }
    throw new PatternError(`"${pattern}" isn't a valid pattern`);
  }
  if (cache.size >= CACHE_LIMIT) cache.clear();
  cache.set(pattern, re);
  return re;
}

interface Match {
  readonly index: number;
  readonly length: number;
  readonly groups: readonly (string | undefined)[];
  readonly named: Readonly<Record<string, string | undefined>> | undefined;
}

function* matches(re: RE2JS, text: string, limit: number): Generator<Match> {
  let n = 0;
  for (const m of re.matchAll(text)) {
    if (n++ >= limit) return;
    yield { index: m.index ?? 0, length: m[0].length, groups: [...m], named: m.groups };
  }
}

export function testPattern(re: RE2JS, text: string): boolean {
  return re.test(text);
}

/** The texts of the matches, in order, at most `limit` of them. */
export function matchAll(re: RE2JS, text: string, limit: number): string[] {
  const out: string[] = [];
  for (const m of matches(re, text, limit)) out.push(m.groups[0] ?? '');
  return out;
}

// ECMAScript's GetSubstitution: $$, $&, $`, $', $n, $nn and $<name>.
function substitute(replacement: string, m: Match, text: string): string {
  return replacement.replace(/\$(\$|&|`|'|\d{1,2}|<[^>]*>)/g, (all, token: string) => {
    if (token === '$') return '$';
    if (token === '&') return m.groups[0] ?? '';
    if (token === '`') return text.slice(0, m.index);
    if (token === "'") return text.slice(m.index + m.length);
    if (token.startsWith('<')) {
      if (!m.named) return all;
      return m.named[token.slice(1, -1)] ?? '';
    }
    const count = m.groups.length - 1;
    const two = Number(token);
    if (token.length === 2 && two >= 1 && two <= count) return m.groups[two] ?? '';
    const one = Number(token[0]);
    if (one >= 1 && one <= count) return (m.groups[one] ?? '') + token.slice(1);
    return all;
  });
}

/** Replaces the first match (or every one), failing once the result passes `maxLength`. */
export function replacePattern(re: RE2JS, text: string, replacement: string, all: boolean, maxLength: number): string | null {
  let out = '';
  let at = 0;
  for (const m of matches(re, text, all ? Infinity : 1)) {
    out += text.slice(at, m.index) + substitute(replacement, m, text);
    at = m.index + m.length;
    if (out.length > maxLength) return null;
  }
  out += text.slice(at);
  return out.length > maxLength ? null : out;
}

import { tokenize, type Token } from './tokens';

/**
 * Which `prop("Name")` calls a rename touches: "direct" ones read the row's own
 * property, "method" ones (`x.prop("Name")`) read a page reached through a relation.
 */
export type RenameMode = 'direct' | 'method' | 'all';

/**
 * Rewrites the `prop` references to `oldName` so they name `newName`. Only the
 * quoted name is replaced; spacing, comments and every other text stay as typed.
 * A formula that does not tokenize is returned unchanged.
 */
export function rewriteReferences(text: string, oldName: string, newName: string, mode: RenameMode): string {
  let tokens: Token[];
  try {
    tokens = tokenize(text);
  } catch {
    return text;
  }
  const spans: Token[] = [];
  for (let i = 0; i + 2 < tokens.length; i++) {
    const [name, open, arg] = [tokens[i], tokens[i + 1], tokens[i + 2]];
    if (name.kind !== 'ident' || name.value !== 'prop') continue;
    if (open.kind !== 'op' || open.value !== '(') continue;
    if (arg.kind !== 'str' || arg.value !== oldName) continue;
    const before = tokens[i - 1];
    const isMethod = before !== undefined && before.kind === 'op' && before.value === '.';
    if (mode === 'direct' && isMethod) continue;
    if (mode === 'method' && !isMethod) continue;
    spans.push(arg);
  }
  if (spans.length === 0) return text;
  const quoted = JSON.stringify(newName);
  let out = '';
  let at = 0;
  for (const span of spans) {
    out += text.slice(at, span.from) + quoted;
    at = span.to;
  }
  return out + text.slice(at);
}

/**
 * Renames a property inside a formula. By default only the row's own references
 * (`prop("Old")`, not `x.prop("Old")`) change; formulas of databases that reach
 * this one through a relation pass "method".
 */
export function renameInFormula(text: string, oldName: string, newName: string, mode: RenameMode = 'direct'): string {
  return rewriteReferences(text, oldName, newName, mode);
}

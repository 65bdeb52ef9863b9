import { FUNCTIONS } from './catalogue';
import type { PropertyInfo } from './check';

export type CompletionKind = 'function' | 'property' | 'keyword';

export interface CompletionItem {
  readonly label: string;
  /** The text put in place of the completion range. */
  readonly insert: string;
  /** Where the caret goes, as an offset into `insert`. */
  readonly cursor: number;
  readonly detail: string;
  readonly kind: CompletionKind;
}

export interface Completions {
  readonly from: number;
  readonly to: number;
  readonly items: readonly CompletionItem[];
}

const KEYWORDS = ['true', 'false', 'and', 'or', 'not', 'current', 'index'];

const PROP_NAME = /prop\(\s*"([^"]*)$/;
const WORD = /[A-Za-z_][A-Za-z0-9_]*$/;

/** Suggestions for the formula editor at the caret: property names, functions and keywords. */
export function completions(text: string, cursor: number, infos: readonly PropertyInfo[]): Completions {
  const before = text.slice(0, cursor);
  const inName = PROP_NAME.exec(before);
  if (inName) return propertyNames(text, cursor, inName[1], infos);

  const word = WORD.exec(before)?.[0] ?? '';
  const from = cursor - word.length;
  const method = before.slice(0, from).trimEnd().endsWith('.');
  const lower = word.toLowerCase();

  const functions: CompletionItem[] = FUNCTIONS.filter(
    (f) => f.name.toLowerCase().startsWith(lower) && (!method || f.min >= 1),
  ).map((f) => {
    const noMore = method ? f.max <= 1 : f.max === 0;
    return { label: f.name, insert: `${f.name}()`, cursor: f.name.length + (noMore ? 2 : 1), detail: f.description, kind: 'function' };
  });
  if (method) return { from, to: cursor, items: functions };

  const properties = infos
    .filter((p) => p.name.toLowerCase().includes(lower))
    .map((p): CompletionItem => {
      const insert = `prop(${JSON.stringify(p.name)})`;
      return { label: p.name, insert, cursor: insert.length, detail: `Property · ${p.type}`, kind: 'property' };
    });
  if (word === '') return { from, to: cursor, items: [...properties, ...functions] };

  const keywords = KEYWORDS.filter((k) => k.startsWith(lower)).map(
    (k): CompletionItem => ({ label: k, insert: k, cursor: k.length, detail: 'keyword', kind: 'keyword' }),
  );
  const leading = properties.filter((p) => p.label.toLowerCase().startsWith(lower));
  const others = properties.filter((p) => !p.label.toLowerCase().startsWith(lower));
  return { from, to: cursor, items: [...leading, ...functions, ...keywords, ...others] };
}

function propertyNames(text: string, cursor: number, partial: string, infos: readonly PropertyInfo[]): Completions {
  const from = cursor - partial.length;
  let to = cursor;
  while (to < text.length && text[to] !== '"' && text[to] !== ')') to++;
  if (text[to] === '"') to++;
  if (text[to] === ')') to++;
  const lower = partial.toLowerCase();
  const items = infos
    .filter((p) => p.name.toLowerCase().includes(lower))
    .map((p): CompletionItem => {
      const insert = `${p.name}")`;
      return { label: p.name, insert, cursor: insert.length, detail: p.type, kind: 'property' };
    });
  return { from, to, items };
}

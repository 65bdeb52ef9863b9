import { describe, expect, it } from 'vitest';
import type { PropertyInfo } from '../formula/check';
import { compile } from '../formula/compile';
import { applySuggestion, formulaPieces, helpText, referenceSections, suggestionsAt, suggestsWhileTyping, SUGGESTION_LIMIT } from './formulaEditor';

const infos: PropertyInfo[] = [
  { id: 'n', name: 'Price', type: 'number' },
  { id: 't', name: 'Title', type: 'text' },
];

/** The pieces written as text with styles, the underlined ones in brackets. */
function marked(text: string): string {
  const error = compile(text, infos).errors[0] ?? null;
  return formulaPieces(text, error)
    .map((p) => (p.error ? `[${p.text}]` : p.text))
    .join('');
}

describe('formulaPieces', () => {
  it.each([
    ['prop("Price") * 2', 'prop("Price") * 2'],
    ['prop("Nope") * 2', 'prop(["Nope"]) * 2'],
    ['1 +', '1 +[ ]'],
    ['1 # 2', '1 [#] 2'],
  ])('underlines the error span of %s', (text, expected) => {
    expect(marked(text)).toBe(expected);
  });

  it('keeps every character once, in order, with its style', () => {
    const text = 'if(prop("Price") > 1, "x", not true)';
    const pieces = formulaPieces(text, null);
    expect(pieces.map((p) => p.text).join('')).toBe(text);
    expect(pieces.find((p) => p.text === '"Price"')?.style).toBe('propName');
    expect(pieces.find((p) => p.text === 'if')?.style).toBe('function');
    expect(pieces.find((p) => p.text === 'not')?.style).toBe('keyword');
  });
});

describe('suggestions', () => {
  it.each([
    ['pr', true],
    ['prop("Pr', true],
    ['1 + ', false],
    ['prop("Price") *', false],
  ])('opens by itself after %j: %s', (text, open) => {
    expect(suggestsWhileTyping(text, text.length)).toBe(open);
  });

  it('inserts a property name inside prop(" and a function with the caret between its parentheses', () => {
    const text = 'prop("Pr';
    const list = suggestionsAt(text, text.length, infos)!;
    expect(list.items.map((i) => i.label)).toEqual(['Price']);
    expect(applySuggestion(text, list, list.items[0])).toEqual({ text: 'prop("Price")', cursor: 13 });

    const fn = suggestionsAt('1 + rou', 7, infos)!;
    const round = fn.items.find((i) => i.label === 'round')!;
    expect(applySuggestion('1 + rou', fn, round)).toEqual({ text: '1 + round()', cursor: 10 });
  });

  it(`shows at most ${SUGGESTION_LIMIT}, and none where nothing matches`, () => {
    expect(suggestionsAt('', 0, infos)!.items).toHaveLength(SUGGESTION_LIMIT);
    expect(suggestionsAt('zzz', 3, infos)).toBeNull();
  });
});

describe('reference list and help', () => {
  it('lists the properties, then every category without prop', () => {
    const sections = referenceSections(infos);
    expect(sections[0]).toMatchObject({ heading: 'Properties', items: [{ label: 'Price', insert: 'prop("Price")' }, { label: 'Title' }] });
    const functions = sections.slice(1).flatMap((s) => s.items);
    expect(functions.map((f) => f.label)).not.toContain('prop');
    expect(functions.find((f) => f.label === 'round')?.insert).toBe('round(');
    expect(sections.map((s) => s.heading)).toContain('Date');
  });

  it('names the save keys of the platform', () => {
    expect(helpText(false)).toContain('Ctrl+Space for suggestions, Ctrl+Enter to save.');
    expect(helpText(true)).toContain('Ctrl+Space for suggestions, ⌘+Enter to save.');
  });
});

import { describe, expect, it } from 'vitest';
import { CATEGORIES, FUNCTIONS } from './catalogue';
import { compile, compileCacheSize, COMPILE_CACHE_LIMIT } from './compile';
import { IMPLEMENTATIONS } from './library';
import { runFormula } from './testing';

describe('catalogue', () => {
  it('has 93 functions, each implemented once', () => {
    expect(FUNCTIONS).toHaveLength(93);
    expect(new Set(FUNCTIONS.map((f) => f.name)).size).toBe(93);
    const special = FUNCTIONS.filter((f) => f.special).map((f) => f.name);
    expect(special.sort()).toEqual(
      ['prop', 'id', 'let', 'lets', 'if', 'ifs', 'and', 'or', 'map', 'filter', 'find', 'findIndex', 'some', 'every'].sort(),
    );
    for (const f of FUNCTIONS) expect(IMPLEMENTATIONS.has(f.name), f.name).toBe(!f.special);
    expect(IMPLEMENTATIONS.size).toBe(93 - special.length);
  });

  it('lists the categories in order of first appearance', () => {
    expect(CATEGORIES).toEqual(['Property', 'Variables', 'Logic', 'Text', 'Number', 'List', 'Date', 'People']);
  });

  it('gives every example a formula that parses', () => {
    for (const f of FUNCTIONS) {
      const errors = compile(f.example, []).errors.filter((e) => !/property|Unknown name/i.test(e.message));
      expect(errors.map((e) => e.message), f.example).toEqual([]);
    }
  });
});

describe('depth and step limits', () => {
  it.each([
    ['10,000 nested parentheses', `${'('.repeat(10000)}1${')'.repeat(10000)}`],
    ['10,000 nested lists', `${'['.repeat(10000)}${']'.repeat(10000)}`],
    ['10,000 nested calls', `${'abs('.repeat(10000)}1${')'.repeat(10000)}`],
    ['10,000 prefix minus signs', `${'-'.repeat(10000)}1`],
    ['a chain of 10,000 additions', Array(10001).fill('1').join(' + ')],
    ['a chain of 10,000 powers', Array(10001).fill('2').join(' ^ ')],
    ['10,000 method calls', `1${'.abs()'.repeat(10000)}`],
  ])('%s end in a formula error', (_name, text) => {
    expect(runFormula(text)).toMatchObject({ error: 'Formula is nested too deeply' });
  });

  it('allows ordinary nesting', () => {
    expect(runFormula(`${'('.repeat(200)}1${')'.repeat(200)}`)).toEqual({ value: 1, type: 'number' });
    expect(runFormula(Array(500).fill('1').join(' + '))).toEqual({ value: 500, type: 'number' });
  });

  it('stops an evaluation past 200000 steps', () => {
    // Each element costs a few steps; 100,000 of them need far more than the limit.
    const text = 'lets(xs, split(repeat("x,", 9999), ","), xs.map(xs.map(xs.map(current))).length())';
    expect(runFormula(text)).toMatchObject({ error: 'Formula takes too long to compute' });
  });

  it('lets a formula just under the limit finish', () => {
    // 1 step for the call, 1 for the list literal, then 2 per element (list item, body).
    const text = `[${Array(400).fill('1').join(',')}].map(current).length()`;
    expect(runFormula(text)).toEqual({ value: 400, type: 'number' });
  });
});

describe('regular expressions', () => {
  it('runs a catastrophic pattern in linear time', () => {
    const started = Date.now();
    const out = runFormula(`test(repeat("a", 50000) + "b", "^(a+)+$")`);
    expect(out).toEqual({ value: false, type: 'boolean' });
    expect(Date.now() - started).toBeLessThan(5000);
  });

  it.each([
    ['replace("aa", "(a)\\\\1", "b")', '"(a)\\1" isn\'t a valid pattern: back-references and lookaround aren\'t supported'],
    ['test("ab", "a(?=b)")', '"a(?=b)" isn\'t a valid pattern: back-references and lookaround aren\'t supported'],
    ['test("ab", "(?<!a)b")', '"(?<!a)b" isn\'t a valid pattern: back-references and lookaround aren\'t supported'],
    ['match("ab", "(a")', '"(a" isn\'t a valid pattern'],
    ['test("a", repeat("a", 501))', 'Pattern is too long'],
  ])('%s fails with a clear message', (text, message) => {
    expect(runFormula(text)).toMatchObject({ error: message });
  });

  it.each([
    ['test("A", "\\\\u0041")', true],
    ['match("x1 y22", "(?<n>\\\\d+)")', ['1', '22']],
    ['replaceAll("2026-03-01", "(?<y>\\\\d+)-(?<m>\\\\d+)-(?<d>\\\\d+)", "$<d>/$<m>/$<y>")', '01/03/2026'],
    ['replace("abc", "b", "[$`|$\']")', 'a[a|c]c'],
    ['match(repeat("a", 20000), "a")', 'length 10000'],
  ])('%s', (text, expected) => {
    const out = runFormula(text);
    if (expected === 'length 10000') expect('value' in out && (out.value as unknown[]).length).toBe(10000);
    else expect(out).toMatchObject({ value: expected });
  });
});

describe('compile cache', () => {
  it('reuses a compiled formula for the same text and properties', () => {
    const infos = [{ id: 'a', name: 'A', type: 'number' as const }];
    expect(compile('prop("A") + 1', infos)).toBe(compile('prop("A") + 1', [...infos]));
    expect(compile('prop("A") + 1', [{ ...infos[0], type: 'text' }]).type).toBe('text');
  });

  it('empties itself once it outgrows its limit', () => {
    for (let i = 0; i <= COMPILE_CACHE_LIMIT + 5; i++) compile(`${i}`, []);
    expect(compileCacheSize()).toBeLessThanOrEqual(COMPILE_CACHE_LIMIT + 1);
  });
});

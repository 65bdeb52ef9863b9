import { describe, expect, it } from 'vitest';
import { renameInFormula, rewriteReferences } from './rename';

describe('renameInFormula', () => {
  it.each([
    ['prop("Price") * 2', 'prop("Cost") * 2'],
    ["prop('Price') + prop(\"Price\")", 'prop("Cost") + prop("Cost")'],
    ['prop( /* keep */ "Price" )*2', 'prop( /* keep */ "Cost" )*2'],
    ['prop("price") * 2', 'prop("price") * 2'],
    ['"prop(\\"Price\\")" + 1', '"prop(\\"Price\\")" + 1'],
    ['x.prop("Price")', 'x.prop("Price")'],
    ['Prop("Price")', 'Prop("Price")'],
    ['prop("Price" + 1', 'prop("Cost" + 1'],
    ['prop("Price") # broken', 'prop("Price") # broken'],
    ['"open', '"open'],
  ])('direct rename of %s', (text, expected) => {
    expect(renameInFormula(text, 'Price', 'Cost')).toBe(expected);
  });

  it.each([
    ['direct', 'prop("A") + x.prop("A")', 'prop("B") + x.prop("A")'],
    ['method', 'prop("A") + x.prop("A")', 'prop("A") + x.prop("B")'],
    ['all', 'prop("A") + x.prop("A")', 'prop("B") + x.prop("B")'],
  ] as const)('mode %s', (mode, text, expected) => {
    expect(rewriteReferences(text, 'A', 'B', mode)).toBe(expected);
  });

  it('writes the new name as a JSON string', () => {
    expect(renameInFormula('prop("A")', 'A', 'Say "hi"\\')).toBe('prop("Say \\"hi\\"\\\\")');
  });

  it('matches names with escapes and curly quotes by their decoded value', () => {
    expect(renameInFormula('prop(\u201cA\u201d)', 'A', 'B')).toBe('prop("B")');
    expect(renameInFormula('prop("a\\"b")', 'a"b', 'c')).toBe('prop("c")');
  });
});

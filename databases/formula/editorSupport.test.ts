import { describe, expect, it } from 'vitest';
import { FormulaComputer } from '../compute/computer';
import { plainReader } from '../compute/reader';
import { database, formula, property, row } from '../compute/records';
import { errorMark, highlightFormula } from './highlight';
import { previewFormula } from './preview';

describe('highlightFormula', () => {
  it('styles each kind of token', () => {
    const text = 'if(prop("A") > 1, "x", not true) + y';
    const styled = highlightFormula(text).map((s) => `${text.slice(s.from, s.to)}:${s.style}`);
    expect(styled).toEqual([
      'if:function', '(:operator', 'prop:function', '(:operator', '"A":propName', '):operator', '>:operator', '1:number',
      ',:operator', '"x":text', ',:operator', 'not:keyword', 'true:keyword', '):operator', '+:operator', 'y:name',
    ]);
  });

  it('colours what reads before a fault and leaves the rest plain', () => {
    expect(highlightFormula('1 + "open').map((s) => s.style)).toEqual(['number', 'operator']);
  });

  it('underlines at least one character, or a blank past the end', () => {
    expect(errorMark({ from: 2, to: 2 }, 5)).toEqual({ from: 2, to: 3, pastEnd: false });
    expect(errorMark({ from: 5, to: 5 }, 5)).toEqual({ from: 5, to: 6, pastEnd: true });
    expect(errorMark({ from: 0, to: 3 }, 5)).toEqual({ from: 0, to: 3, pastEnd: false });
  });
});

describe('previewFormula', () => {
  const db = database('d', [property('n', 'Price', 'number'), formula('f', 'Total', '')]);
  const rows = [row('r', 'd', { n: 4 }, 'Lamp')];
  const computer = new FormulaComputer(plainReader([db], rows, { now: 0 }));

  it.each([
    ['', [], 'Type a formula. Use prop("Name") to read a property.'],
    ['prop("Price") * 2', [], 'Looks good. Add a row to see a result.'],
    ['prop("Price") * 2', rows, '= 8 for \u201cLamp\u201d'],
    ['prop("Total")', rows, 'No property named "Total"'],
    ['1 / 0', rows, 'Division by zero'],
    ['(1', rows, 'Missing closing ")"'],
  ])('%j', (text, shown, status) => {
    expect(previewFormula(db, 'f', text, shown, computer).status).toBe(status);
  });
});

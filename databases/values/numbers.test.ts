import { describe, expect, it } from 'vitest';
import type { NumberSettings } from '../model/types';
import { formatNumber, progress, readDecimal, tidyNumber } from './numbers';

const fmt = (format: NumberSettings['format'], decimals: number | null = null): Partial<NumberSettings> => ({ format, decimals });

describe('formatNumber', () => {
  it.each([
    [1234.5, fmt('number_commas'), '1,234.5'],
    [1234.5, fmt('number_commas', 2), '1,234.50'],
    [0.125, fmt('percent'), '12.5%'],
    [0.5, fmt('percent'), '50%'],
    [0.07, fmt('percent'), '7%'],
    [1 / 3, fmt('number'), '0.333333333333'],
    [0.1 + 0.2, fmt('number'), '0.3'],
    [2, fmt('dollar', 0), '$2'],
    [1234.5, fmt('dollar'), '$1,234.50'],
    [-1234.5, fmt('dollar'), '-$1,234.50'],
    [1234.5, fmt('yen'), '¥1,235'],
    [1234.5, fmt('euro'), '€1,234.50'],
    [1234.5, fmt('pound'), '£1,234.50'],
    [1234.5, fmt('rupee'), '₹1,234.50'],
    [1234.5, fmt('won'), '₩1,235'],
    [1234.5, fmt('real'), 'R$1,234.50'],
    [1234.5, fmt('number', 2), '1234.50'],
    [1234567.891, fmt('number'), '1234567.891'],
    [1e21, fmt('number'), '1e+21'],
    [1e-7, fmt('number'), '1e-7'],
    [0.000001, fmt('number'), '0.000001'],
    [12, fmt('number', 0), '12'],
    [2.5, fmt('number', 0), '3'],
    [1.23456789, fmt('number_commas', 9), '1.23457'], // decimals are clamped to 5
    [NaN, fmt('dollar'), 'NaN'],
    [Infinity, fmt('number'), '∞'],
    [-Infinity, fmt('percent'), '-∞'],
  ])('%d as %j is %s', (n, settings, expected) => {
    expect(formatNumber(n, settings)).toBe(expected);
  });

  it('treats a missing or unknown format and an out-of-range decimals as the default', () => {
    expect(formatNumber(3.25)).toBe('3.25');
    expect(formatNumber(3.25, { format: 'bitcoin' as NumberSettings['format'] })).toBe('3.25');
    expect(formatNumber(3.25, fmt('number', 9))).toBe('3.25000');
  });

  it('formats Swiss francs and yuan by the CLDR en-US data', () => {
    expect(formatNumber(10, fmt('franc'))).toMatch(/^CHF\s?10\.00$/);
    expect(formatNumber(10, fmt('yuan'))).toMatch(/^CN¥10\.00$/);
  });
});

describe('tidyNumber', () => {
  it.each([
    [0.1 + 0.2, 0.3],
    [5, 5],
    [123456789012345, 123456789012345],
    [1.0000000000001, 1],
    [-2 / 3, -0.666666666667],
  ])('%d → %d', (n, expected) => {
    expect(tidyNumber(n)).toBe(expected);
  });
});

describe('progress', () => {
  it.each([
    [150, { showAs: 'bar', divideBy: 100 }, 1],
    [0.4, { format: 'percent', divideBy: 0 }, 0.4],
    [40, { divideBy: 0 }, 0.4],
    [25, { divideBy: 50 }, 0.5],
    [-5, { divideBy: 10 }, 0],
    [NaN, { divideBy: 10 }, 0],
    [3, { divideBy: -6 }, 0],
  ] as const)('%d with %j', (n, settings, expected) => {
    expect(progress(n, settings as Partial<NumberSettings>)).toBe(expected);
  });
});

describe('readDecimal', () => {
  it.each([
    ['12', 12],
    ['-3.5', -3.5],
    ['.5', 0.5],
    ['1e3', 1000],
    ['5.', 5],
    ['12abc', null],
    ['', null],
    ['1,2', null],
    ['0x10', null],
    ['1e400', null],
  ])('%j', (text, expected) => {
    expect(readDecimal(text)).toBe(expected);
  });
});

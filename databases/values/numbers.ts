// Numbers and their formats, by the en-US CLDR rules of the platform's Intl.
import type { NumberFormat, NumberSettings } from '../model/types';

export const numberFormats: readonly NumberFormat[] = Object.freeze([
  'number',
  'number_commas',
  'percent',
  'dollar',
  'euro',
  'pound',
  'yen',
  'rupee',
  'won',
  'yuan',
  'franc',
  'real',
]);

export const numberFormatLabels: Readonly<Record<NumberFormat, string>> = Object.freeze({
  number: 'Number',
  number_commas: 'Number with commas',
  percent: 'Percent',
  dollar: 'US dollar',
  euro: 'Euro',
  pound: 'Pound',
  yen: 'Yen',
  rupee: 'Rupee',
  won: 'Won',
  yuan: 'Yuan',
  franc: 'Swiss franc',
  real: 'Real',
});

export const currencyCodes: Readonly<Partial<Record<NumberFormat, string>>> = Object.freeze({
  dollar: 'USD',
  euro: 'EUR',
  pound: 'GBP',
  yen: 'JPY',
  rupee: 'INR',
  won: 'KRW',
  yuan: 'CNY',
  franc: 'CHF',
  real: 'BRL',
});

export const DEFAULT_NUMBER_SETTINGS: NumberSettings = Object.freeze({
  format: 'number',
  decimals: null,
  showAs: 'number',
  divideBy: 100,
});

/** Integers stay; others are rounded to 12 significant digits, so 0.1 + 0.2 is 0.3. */
export function tidyNumber(n: number): number {
  if (!Number.isFinite(n) || Number.isInteger(n)) return n;
  return Number(n.toPrecision(12));
}

/** A valid decimals setting (0 to 5), or null for "Default". */
function decimalsOf(settings: Partial<NumberSettings> | undefined): number | null {
  const d = settings?.decimals;
  if (typeof d !== 'number' || !Number.isFinite(d)) return null;
  return Math.min(5, Math.max(0, Math.trunc(d)));
}

const formatters = new Map<string, Intl.NumberFormat>();

// Intl.NumberFormat is costly to build; each (format, decimals) pair is built once.
function formatter(format: NumberFormat, decimals: number | null): Intl.NumberFormat {
  const key = `${format}:${decimals ?? ''}`;
  let f = formatters.get(key);
  if (f) return f;
  const fixed = decimals === null ? {} : { minimumFractionDigits: decimals, maximumFractionDigits: decimals };
  const currency = currencyCodes[format];
  if (currency) f = new Intl.NumberFormat('en-US', { style: 'currency', currency, ...fixed });
  else if (format === 'percent') f = new Intl.NumberFormat('en-US', { style: 'percent', maximumFractionDigits: 10, ...fixed });
  else if (format === 'number_commas') f = new Intl.NumberFormat('en-US', { maximumFractionDigits: 10, ...fixed });
  else f = new Intl.NumberFormat('en-US', { useGrouping: false, ...fixed });
  formatters.set(key, f);
  return f;
}

/** A number as shown under its settings ("1,234.5", "12.5%", "$2"). */
export function formatNumber(n: number, settings?: Partial<NumberSettings>): string {
  if (Number.isNaN(n)) return 'NaN';
  if (n === Infinity) return '∞';
  if (n === -Infinity) return '-∞';
  const format: NumberFormat = settings?.format && settings.format in numberFormatLabels ? settings.format : 'number';
  const decimals = decimalsOf(settings);
  const tidy = tidyNumber(n);
  if (format === 'number' && decimals === null) return String(tidy);
  return formatter(format, decimals).format(tidy);
}

/** The filled fraction of a bar or ring, 0 to 1. */
export function progress(n: number, settings?: Partial<NumberSettings>): number {
  const divideBy = settings?.divideBy;
  const divisor =
    typeof divideBy === 'number' && Number.isFinite(divideBy) && divideBy !== 0 ? divideBy : settings?.format === 'percent' ? 1 : 100;
  const fraction = n / divisor;
  if (Number.isNaN(fraction)) return 0;
  return Math.min(1, Math.max(0, fraction));
}

const DECIMAL_RE = /^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?$/;

/** Reads a plain decimal number ("12", "-3.5", "1e3"); null for anything else. */
export function readDecimal(text: string): number | null {
  if (!DECIMAL_RE.test(text)) return null;
  const n = Number(text);
  return Number.isFinite(n) ? n : null;
}

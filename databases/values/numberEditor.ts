// The number cell editor: reading what was typed and the hint under it.
import type { NumberSettings } from '../model/types';
import { formatNumber, readDecimal } from './numbers';

export const NUMBER_WARNING = 'Enter a number';

export type NumberInput = { kind: 'empty' } | { kind: 'number'; value: number } | { kind: 'invalid' };

/**
 * Reads typed text: empty is no value; commas, white space and one trailing
 * "%" are ignored; under the percent format a trailing "%" divides by 100.
 */
export function readNumberInput(text: string, settings?: Partial<NumberSettings>): NumberInput {
  const trimmed = text.trim();
  if (trimmed === '') return { kind: 'empty' };
  let cleaned = trimmed.replace(/[,\s]/g, '');
  const percent = cleaned.endsWith('%');
  if (percent) cleaned = cleaned.slice(0, -1);
  const n = readDecimal(cleaned);
  if (n === null) return { kind: 'invalid' };
  return { kind: 'number', value: percent && settings?.format === 'percent' ? n / 100 : n };
}

/** The text the editor starts with. */
export function numberInputText(stored: unknown): string {
  return typeof stored === 'number' && Number.isFinite(stored) ? String(stored) : '';
}

/** The warning or the formatted hint under the input. */
export function numberFeedback(text: string, settings?: Partial<NumberSettings>): { warning: string | null; hint: string | null } {
  const read = readNumberInput(text, settings);
  if (read.kind === 'invalid') return { warning: NUMBER_WARNING, hint: null };
  if (read.kind === 'empty') return { warning: null, hint: null };
  return { warning: null, hint: formatNumber(read.value, settings) };
}

/** What closing writes: a number, no value, or nothing at all for unreadable text. */
export function numberValueOnClose(text: string, settings?: Partial<NumberSettings>): { write: boolean; value: number | null } {
  const read = readNumberInput(text, settings);
  if (read.kind === 'invalid') return { write: false, value: null };
  return { write: true, value: read.kind === 'number' ? read.value : null };
}

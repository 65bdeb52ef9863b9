// Stored values turned into typed values, and cells written out as text for export.
import type { Person, Property, Row } from '../model/types';
import { hasTime, parseStoredDate, writeStoredDate, formatPattern } from './dates';
import { formatNumber } from './numbers';
import { optionById } from './options';
import { fileRecords, idList, readDateValue } from './stored';
import { valueText } from './compare';
import { dateTyped, isDateTyped, type DateTyped, type PersonTyped, type TypedValue } from './typed';

/** What typed values need to know beyond the row: other rows and people's names. */
export interface ValueSource {
  row(id: string): Row | null | undefined;
  person(id: string): Person | null | undefined;
}

/** Reads any cell's typed value (the `FormulaComputer` satisfies this). */
export interface ValueReader {
  value(row: Row, property: Property): TypedValue;
}

/** The text of a unique id: "TASK-12" with a prefix, else the number; null when not a number. */
export function uniqueIdText(property: Pick<Property, 'uniqueId'>, value: unknown): string | number | null {
  if (typeof value !== 'number' || !Number.isFinite(value)) return null;
  const prefix = property.uniqueId?.prefix?.trim() ?? '';
  return prefix === '' ? value : `${prefix}-${value}`;
}

function personOf(source: ValueSource, id: string): PersonTyped {
  const known = source.person(id);
  return { kind: 'person', id, name: known?.name ?? 'Unknown' };
}

/** The date typed value of a stored date, or null when its start is unreadable. */
export function storedDateTyped(value: unknown): DateTyped | null {
  // The checks of readDateValue, parsing each string once.
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return null;
  const v = value as { start?: unknown; end?: unknown };
  const start = parseStoredDate(v.start);
  if (start === null) return null;
  const end = parseStoredDate(v.end);
  return dateTyped(start, end, hasTime(v.start as string));
}

/** The page fields page-derived types read: a row or a page record both have them. */
export type PageFields = Pick<Row, 'title' | 'createdAt' | 'updatedAt' | 'createdBy' | 'editedBy'>;

/**
 * The typed value of a stored or page-derived property. Formula and rollup are
 * the computer's business and give null here, as does a button.
 */
export function typedValue(row: Row, property: Property, source: ValueSource): TypedValue {
  return pageTypedValue(row, row.values[property.id], property, source);
}

/** `typedValue` from a page's fields and its stored value, so bulk changes need build no row. */
export function pageTypedValue(page: PageFields, raw: unknown, property: Property, source: ValueSource): TypedValue {
  switch (property.type) {
    case 'title':
      return page.title;
    case 'created_by':
      return page.createdBy ? personOf(source, page.createdBy) : null;
    case 'last_edited_by':
      return page.editedBy ? personOf(source, page.editedBy) : null;
    case 'created_time':
      return dateTyped(page.createdAt, null, true);
    case 'last_edited_time':
      return dateTyped(page.updatedAt, null, true);
    default:
      return storedTypedValue(raw, property, source);
  }
}

/**
 * The typed value of a value as stored in a row's props: what `typedValue`
 * gives for a property of a stored type, from the raw value alone, so bulk
 * changes need not build a row for each page.
 */
export function storedTypedValue(raw: unknown, property: Property, source: ValueSource): TypedValue {
  switch (property.type) {
    case 'text':
    case 'url':
    case 'email':
    case 'phone':
      return typeof raw === 'string' && raw !== '' ? raw : null;
    case 'number':
      return typeof raw === 'number' && Number.isFinite(raw) ? raw : null;
    case 'checkbox':
      return raw === true;
    case 'select':
    case 'status':
      return optionById(property, raw)?.name ?? null;
    case 'multi_select': {
      const names: string[] = [];
      if (Array.isArray(raw)) {
        for (const id of raw) {
          const name = typeof id === 'string' && id !== '' ? optionById(property, id)?.name : undefined;
          if (name !== undefined) names.push(name);
        }
      } else if (typeof raw === 'string' && raw !== '') {
        const name = optionById(property, raw)?.name;
        if (name !== undefined) names.push(name);
      }
      return names;
    }
    case 'date':
      return storedDateTyped(raw);
    case 'files':
      return fileRecords(raw).map((f) => f.name);
    case 'person':
      return idList(raw).map((id) => personOf(source, id));
    case 'unique_id':
      return uniqueIdText(property, raw);
    case 'relation': {
      const pages: TypedValue[] = [];
      for (const id of idList(raw)) {
        const linked = source.row(id);
        if (linked) pages.push({ kind: 'page', id, title: linked.title });
      }
      return pages;
    }
    default:
      return null;
  }
}

const spaced = (stored: string): string => stored.replace('T', ' ');

function typedDateExport(d: DateTyped): string {
  const start = spaced(writeStoredDate(d.start, d.time));
  return d.end === null ? start : `${start} → ${spaced(writeStoredDate(d.end, d.time))}`;
}

/** A cell as text for CSV and the page exports. */
export function exportText(computer: ValueReader, row: Row, property: Property): string {
  const raw = row.values[property.id];
  switch (property.type) {
    case 'title':
      return row.title;
    case 'checkbox':
      return raw === true ? 'Yes' : 'No';
    case 'number':
      return typeof raw === 'number' && Number.isFinite(raw) ? formatNumber(raw, property.number) : '';
    case 'date': {
      const v = readDateValue(raw);
      if (!v) return '';
      return typeof v.end === 'string' ? `${spaced(v.start)} → ${spaced(v.end)}` : spaced(v.start);
    }
    case 'files':
      return fileRecords(raw)
        .map((f) => (f.src.startsWith('local:') ? f.name : f.src))
        .join(', ');
    case 'created_time':
      return formatPattern(row.createdAt, 'YYYY-MM-DD HH:mm');
    case 'last_edited_time':
      return formatPattern(row.updatedAt, 'YYYY-MM-DD HH:mm');
    case 'button':
      return '';
    default: {
      const v = computer.value(row, property);
      return isDateTyped(v) ? typedDateExport(v) : valueText(v);
    }
  }
}

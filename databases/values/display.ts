// What a cell shows, as plain data: every layout and the row page's property
// list draw these the same way.
import type { DateValue, OptionColour, Person, Property, Row } from '../model/types';
import { avatarLetter } from './cells';
import { valueText } from './compare';
import { formatDateValue } from './dates';
import { linkLabel, mailtoHref, normaliseLink, telHref } from './links';
import { formatNumber, progress } from './numbers';
import { optionById, statusGroupOf } from './options';
import { fileRecords, idList, isImageFile, readDateValue } from './stored';
import { isDateTyped, isPageTyped, isPersonTyped, type TypedValue } from './typed';
import type { ValueReader } from './typedValue';

export interface TagPart {
  readonly id: string;
  readonly name: string;
  readonly color: OptionColour;
  /** Status options: the group whose dot the tag shows ("todo" without one). */
  readonly group?: string;
}

export interface PersonPart {
  readonly id: string;
  readonly name: string;
  readonly letter: string;
}

export interface PagePart {
  readonly id: string;
  readonly title: string;
}

export type Part =
  | { readonly kind: 'text'; readonly text: string }
  | { readonly kind: 'check'; readonly checked: boolean }
  | ({ readonly kind: 'person' } & PersonPart)
  | ({ readonly kind: 'page' } & PagePart);

export type CellDisplay =
  | { readonly kind: 'empty' }
  | { readonly kind: 'title'; readonly text: string; readonly muted: boolean }
  | { readonly kind: 'text'; readonly text: string }
  | { readonly kind: 'number'; readonly text: string; readonly showAs: 'number' | 'bar' | 'ring'; readonly fraction: number }
  | { readonly kind: 'tags'; readonly tags: readonly TagPart[] }
  | { readonly kind: 'date'; readonly text: string; readonly reminder: boolean }
  | { readonly kind: 'people'; readonly people: readonly PersonPart[] }
  | { readonly kind: 'files'; readonly files: readonly { src: string; name: string; image: boolean }[] }
  | { readonly kind: 'checkbox'; readonly checked: boolean }
  | { readonly kind: 'link'; readonly href: string; readonly text: string; readonly external: boolean }
  | { readonly kind: 'pages'; readonly pages: readonly PagePart[] }
  | { readonly kind: 'error'; readonly message: string }
  | { readonly kind: 'button'; readonly label: string }
  | { readonly kind: 'parts'; readonly parts: readonly Part[] };

/** A computer that may also report a cell's formula error. */
export interface DisplayComputer extends ValueReader {
  readonly now: number;
  error?(row: Row, property: Property): { message: string } | null;
}

export interface DisplaySource {
  person(id: string): Person | null | undefined;
  row(id: string): Row | null | undefined;
}

const EMPTY: CellDisplay = { kind: 'empty' };

const personPart = (id: string, name: string): PersonPart => ({ id, name, letter: avatarLetter(name) });

/** The generic display of a typed value (formulas, rollups). */
export function genericDisplay(value: TypedValue): CellDisplay {
  if (value === null) return EMPTY;
  if (typeof value === 'boolean') return { kind: 'parts', parts: [{ kind: 'check', checked: value }] };
  // Numbers line up on the right like number cells, whichever property computed them.
  if (typeof value === 'number') return { kind: 'number', text: valueText(value), showAs: 'number', fraction: 0 };
  if (Array.isArray(value)) {
    if (value.some((v) => isPageTyped(v) || isPersonTyped(v))) {
      return {
        kind: 'parts',
        parts: value.map((v): Part => {
          if (isPageTyped(v)) return { kind: 'page', id: v.id, title: v.title };
          if (isPersonTyped(v)) return { kind: 'person', ...personPart(v.id, v.name) };
          return { kind: 'text', text: valueText(v as TypedValue) };
        }),
      };
    }
    return { kind: 'text', text: valueText(value) };
  }
  if (isPersonTyped(value)) return { kind: 'people', people: [personPart(value.id, value.name)] };
  if (isPageTyped(value)) return { kind: 'pages', pages: [{ id: value.id, title: value.title }] };
  return { kind: 'text', text: valueText(value) };
}

/** What a cell of this property shows for this row. */
export function cellDisplay(property: Property, row: Row, computer: DisplayComputer, source: DisplaySource): CellDisplay {
  const raw = row.values[property.id];
  switch (property.type) {
    case 'title':
      return { kind: 'title', text: row.title || 'Untitled', muted: row.title === '' };
    case 'text':
    case 'unique_id': {
      const text = property.type === 'text' ? (typeof raw === 'string' ? raw : '') : valueText(computer.value(row, property));
      return text === '' ? EMPTY : { kind: 'text', text };
    }
    case 'number': {
      if (typeof raw !== 'number' || !Number.isFinite(raw)) return EMPTY;
      return { kind: 'number', text: formatNumber(raw, property.number), showAs: property.number?.showAs ?? 'number', fraction: progress(raw, property.number) };
    }
    case 'select':
    case 'status':
    case 'multi_select': {
      const tags = idList(raw)
        .map((id) => optionById(property, id))
        .filter((o) => o !== null)
        .map((o): TagPart => (property.type === 'status' ? { ...o, group: statusGroupOf(property, o.id)?.id ?? 'todo' } : { ...o }));
      return tags.length === 0 ? EMPTY : { kind: 'tags', tags: property.type === 'multi_select' ? tags : tags.slice(0, 1) };
    }
    case 'date': {
      const v = readDateValue(raw);
      if (!v) return EMPTY;
      // The stored value as written: an unreadable end shows as an empty end.
      const text = formatDateValue(raw as DateValue, property.date, computer.now);
      return { kind: 'date', text, reminder: (v.reminder ?? 'none') !== 'none' };
    }
    case 'person':
    case 'created_by':
    case 'last_edited_by': {
      const ids = property.type === 'person' ? idList(raw) : [property.type === 'created_by' ? row.createdBy : row.editedBy].filter((x): x is string => !!x);
      if (ids.length === 0) return EMPTY;
      return { kind: 'people', people: ids.map((id) => personPart(id, source.person(id)?.name ?? 'Unknown')) };
    }
    case 'files': {
      const files = fileRecords(raw).map((f) => ({ src: f.src, name: f.name, image: isImageFile(f) }));
      return files.length === 0 ? EMPTY : { kind: 'files', files };
    }
    case 'checkbox':
      return { kind: 'checkbox', checked: raw === true };
    case 'url': {
      if (typeof raw !== 'string' || raw === '') return EMPTY;
      const href = normaliseLink(raw);
      return href ? { kind: 'link', href, text: linkLabel(raw), external: true } : { kind: 'text', text: raw };
    }
    case 'email':
      if (typeof raw !== 'string' || raw === '') return EMPTY;
      return { kind: 'link', href: mailtoHref(raw), text: raw, external: false };
    case 'phone':
      if (typeof raw !== 'string' || raw === '') return EMPTY;
      return { kind: 'link', href: telHref(raw), text: raw, external: false };
    case 'relation': {
      const pages = idList(raw)
        .map((id) => source.row(id))
        .filter((r): r is Row => !!r)
        .map((r) => ({ id: r.id, title: r.title || 'Untitled' }));
      return pages.length === 0 ? EMPTY : { kind: 'pages', pages };
    }
    case 'formula':
    case 'rollup': {
      const value = computer.value(row, property);
      const error = computer.error?.(row, property);
      if (error) return { kind: 'error', message: error.message };
      if (property.type === 'formula' && isDateTyped(value)) {
        return { kind: 'date', text: formatDateValue(value, property.date, computer.now), reminder: false };
      }
      return genericDisplay(value);
    }
    case 'created_time':
    case 'last_edited_time': {
      const value = computer.value(row, property);
      return isDateTyped(value) ? { kind: 'date', text: formatDateValue(value, property.date, computer.now), reminder: false } : EMPTY;
    }
    case 'button':
      return { kind: 'button', label: property.button?.label || property.name };
    default:
      return EMPTY;
  }
}

import Fuse from 'fuse.js';
import type { Node as PmNode } from 'prosemirror-model';
import { TextSelection, type EditorState, type Transaction } from 'prosemirror-state';
import { parseDatePhrase, type DateChoice } from '../../core/reminders/datePhrases';
import { ID_LENGTH, newId } from '../../core/shared/newId';
import type { TextRange } from '../commands/insert';
import type { EditorHost, PageBrief, Person } from '../host';
import { schema } from '../schema/schema';
import { mentionKey, type MentionMode } from './trigger';

/** One entry of the mention menu. */
export type Suggestion =
  | { type: 'date'; choice: DateChoice }
  | { type: 'person'; person: Person }
  | { type: 'page'; page: PageBrief }
  | { type: 'newPage'; title: string };

/** A run of suggestions under one section title. */
export interface SuggestionSection {
  title: 'Date' | 'People' | 'Pages';
  items: Suggestion[];
}

const PEOPLE_LIMIT = 4;
const PAGE_LIMIT = 8;

function matchingPeople(people: readonly Person[], query: string): Person[] {
  if (query.trim() === '') return people.slice(0, PEOPLE_LIMIT);
  const fuse = new Fuse(people, { keys: ['name'], threshold: 0.4, ignoreLocation: true });
  return fuse
    .search(query.trim(), { limit: PEOPLE_LIMIT })
    .map((r) => r.item);
}

/**
 * What the mention menu offers for a query: dates and people (for "@" only),
 * then pages, then a new sub-page named by the query.
 */
export function mentionSuggestions(host: EditorHost, query: string, mode: MentionMode, now: number): Suggestion[] {
  const out: Suggestion[] = [];
  if (mode === 'all') {
    for (const choice of parseDatePhrase(query, now)) out.push({ type: 'date', choice });
    for (const person of matchingPeople(host.people(), query)) out.push({ type: 'person', person });
  }
  for (const page of host.searchPages(query, PAGE_LIMIT)) {
    // "@" leaves out the page being edited; "[[" may link to it.
    if (mode === 'all' && page.id === host.pageId) continue;
    out.push({ type: 'page', page });
  }
  const title = query.trim();
  if (title !== '') out.push({ type: 'newPage', title });
  return out;
}

const SECTION_OF: Record<Suggestion['type'], SuggestionSection['title']> = {
  date: 'Date',
  person: 'People',
  page: 'Pages',
  newPage: 'Pages',
};

/** The suggestions split where the section changes, in order. */
export function suggestionSections(items: readonly Suggestion[]): SuggestionSection[] {
  const sections: SuggestionSection[] = [];
  for (const item of items) {
    const title = SECTION_OF[item.type];
    const last = sections[sections.length - 1];
    if (last?.title === title) last.items.push(item);
    else sections.push({ title, items: [item] });
  }
  return sections;
}

/** The text a row shows. */
export function suggestionText(item: Suggestion): string {
  switch (item.type) {
    case 'date':
      return item.choice.label;
    case 'person':
      return item.person.name;
    case 'page':
      return item.page.title || 'Untitled';
    case 'newPage':
      return `New "${item.title}" sub-page`;
  }
}

/** A stable key for a row. */
export function suggestionKey(item: Suggestion): string {
  switch (item.type) {
    case 'date':
      return `date:${item.choice.label}:${item.choice.date}`;
    case 'person':
      return `person:${item.person.id}`;
    case 'page':
      return `page:${item.page.id}`;
    case 'newPage':
      return 'newPage';
  }
}

/** The attributes of the mention a suggestion makes; a new page is created here. */
export function mentionAttrs(host: EditorHost, item: Suggestion): Record<string, unknown> {
  const mentionId = newId(ID_LENGTH.mention);
  switch (item.type) {
    case 'page':
      return { kind: 'page', id: item.page.id, label: item.page.title, mentionId, hasTime: false, reminderAt: null };
    case 'newPage': {
      const id = host.createPage(host.pageId, item.title);
      return { kind: 'page', id, label: item.title, mentionId, hasTime: false, reminderAt: null };
    }
    case 'person':
      return { kind: 'person', id: item.person.id, label: item.person.name, mentionId, hasTime: false, reminderAt: null };
    case 'date':
      return {
        kind: 'date',
        id: item.choice.date,
        label: item.choice.label,
        mentionId,
        hasTime: item.choice.hasTime,
        reminderAt: item.choice.reminderAt,
      };
  }
}

/** Replaces the typed trigger and query with a mention and one space, the cursor after them. */
export function insertMention(state: EditorState, range: TextRange, attrs: Record<string, unknown>): Transaction {
  const nodes: PmNode[] = [schema.nodes.mention.create(attrs), schema.text(' ')];
  const tr = state.tr.replaceWith(range.from, range.to, nodes);
  const end = tr.mapping.map(range.to);
  return tr.setSelection(TextSelection.create(tr.doc, end)).setMeta(mentionKey, 'close').scrollIntoView();
}

/** Runs a chosen suggestion: makes the mention (and the new page) and puts it in place of the trigger. */
export function chooseSuggestion(state: EditorState, host: EditorHost, range: TextRange, item: Suggestion): Transaction {
  return insertMention(state, range, mentionAttrs(host, item));
}

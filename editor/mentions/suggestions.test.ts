import { describe, expect, it } from 'vitest';
import type { EditorHost, PageBrief, Person } from '../host';
import { doc, p, stateOf } from '../testing/builders';
import { chooseSuggestion, mentionSuggestions, suggestionSections, suggestionText, type Suggestion } from './suggestions';
import { mentionPlugin, mentionState } from './trigger';
import type { EditorContext } from '../context';

const NOW = new Date(2026, 4, 12, 14, 30).getTime();
const brief = (id: string, title: string): PageBrief => ({ id, title, icon: null, isDatabase: false });

// Pages in order of last edit, the page being edited among them.
const PAGES = ['Plan A', 'Current', 'Plan B', 'Notes', 'Ideas', 'Trips', 'Books', 'Films', 'Music', 'Games'].map((t, i) =>
  brief(i === 1 ? 'current' : `p${i}`, t),
);
const PEOPLE: Person[] = ['Ada Lovelace', 'Alan Turing', 'Grace Hopper', 'Edsger Dijkstra', 'Barbara Liskov'].map((name, i) => ({ id: `u${i}`, name }));

interface FakeHost extends EditorHost {
  created: { parentId: string; title?: string }[];
  searches: { query: string; limit?: number }[];
}

function fakeHost(pages: PageBrief[] = PAGES): FakeHost {
  const host = {
    pageId: 'current',
    created: [] as { parentId: string; title?: string }[],
    searches: [] as { query: string; limit?: number }[],
    people: () => PEOPLE,
    searchPages: (query: string, limit = 10) => {
      host.searches.push({ query, limit });
      const q = query.trim().toLowerCase();
      return pages.filter((pg) => pg.title.toLowerCase().includes(q)).slice(0, limit);
    },
    createPage: (parentId: string, title?: string) => {
      host.created.push({ parentId, title });
      return 'new-page';
    },
  };
  return host as unknown as FakeHost;
}

const rows = (items: Suggestion[]) => items.map((i) => `${i.type}:${suggestionText(i)}`);

describe('mention suggestions', () => {
  it('"@" with an empty query: three dates, four people, recent pages less this one, no new page', () => {
    const host = fakeHost();
    const items = mentionSuggestions(host, '', 'all', NOW);
    expect(rows(items)).toEqual([
      'date:Today',
      'date:Tomorrow',
      'date:Remind: Tomorrow',
      'person:Ada Lovelace',
      'person:Alan Turing',
      'person:Grace Hopper',
      'person:Edsger Dijkstra',
      'page:Plan A',
      'page:Plan B',
      'page:Notes',
      'page:Ideas',
      'page:Trips',
      'page:Books',
      'page:Films',
    ]);
    expect(host.searches).toEqual([{ query: '', limit: 8 }]);
  });

  it('"[[" offers pages only, the current page included, and a new page for the typed title', () => {
    const host = fakeHost([brief('current', 'Planning'), brief('p1', 'Plan A')]);
    expect(rows(mentionSuggestions(host, 'Plan', 'pages', NOW))).toEqual(['page:Planning', 'page:Plan A', 'newPage:New "Plan" sub-page']);
  });

  it('filters people by a fuzzy match on the name', () => {
    const people = mentionSuggestions(fakeHost([]), 'grce', 'all', NOW).filter((i) => i.type === 'person');
    expect(rows(people)).toEqual(['person:Grace Hopper']);
  });

  it('reads typed phrases as dates, and trims the new page title', () => {
    const items = mentionSuggestions(fakeHost([]), 'tomorrow ', 'all', NOW);
    expect(rows(items)).toEqual(['date:Tomorrow', 'date:Remind: Tomorrow', 'newPage:New "tomorrow" sub-page']);
  });

  it('with no page found leaves dates, people and the new page', () => {
    const items = mentionSuggestions(fakeHost([]), 'Lovelace', 'all', NOW);
    expect(rows(items)).toEqual(['person:Ada Lovelace', 'newPage:New "Lovelace" sub-page']);
  });

  it('sections follow the type groups, with new pages under Pages', () => {
    const items = mentionSuggestions(fakeHost(), 'plan', 'pages', NOW);
    expect(suggestionSections(items).map((s) => [s.title, s.items.length])).toEqual([['Pages', 3]]);
    const all = mentionSuggestions(fakeHost(), '', 'all', NOW);
    expect(suggestionSections(all).map((s) => s.title)).toEqual(['Date', 'People', 'Pages']);
  });
});

const noCtx = () => ({ menuKeys: null }) as unknown as EditorContext;

/** A state with a live trigger typed before the cursor. */
function typed(text: string) {
  let state = stateOf(doc(p('Hi |')), [mentionPlugin(noCtx)]);
  state = state.apply(state.tr.insertText(text));
  const s = mentionState(state);
  expect(s.active).toBe(true);
  return { state, range: { from: s.from, to: s.to } };
}

describe('choosing a suggestion', () => {
  it.each([
    [{ type: 'page', page: brief('p9', 'Budget') }, { kind: 'page', id: 'p9', label: 'Budget', reminderAt: null }],
    [{ type: 'person', person: { id: 'u1', name: 'Alan Turing' } }, { kind: 'person', id: 'u1', label: 'Alan Turing', reminderAt: null }],
    [
      { type: 'date', choice: { date: '2026-05-13', hasTime: false, label: 'Remind: Tomorrow', reminderAt: 1_779_000_000_000 } },
      { kind: 'date', id: '2026-05-13', label: 'Remind: Tomorrow', reminderAt: 1_779_000_000_000 },
    ],
    [{ type: 'newPage', title: 'Plan' }, { kind: 'page', id: 'new-page', label: 'Plan', reminderAt: null }],
  ] as [Suggestion, Record<string, unknown>][])('%o replaces the trigger with a mention and a space', (item, attrs) => {
    const host = fakeHost();
    const { state, range } = typed('@plan');
    const next = state.apply(chooseSuggestion(state, host, range, item));
    const para = next.doc.firstChild!.toJSON() as { content: { type: string; text?: string; attrs?: Record<string, unknown> }[] };
    expect(para.content.map((n) => n.type)).toEqual(['text', 'mention', 'text']);
    expect(para.content[0].text).toBe('Hi ');
    expect(para.content[2].text).toBe(' ');
    const { mentionId, ...rest } = para.content[1].attrs!;
    expect(rest).toEqual({ hasTime: false, ...attrs });
    expect(mentionId).toMatch(/^[\w-]{10}$/);
    // The cursor follows the space, and the menu is gone.
    expect(next.selection.from).toBe(next.doc.firstChild!.content.size + 1);
    expect(mentionState(next).active).toBe(false);
    expect(host.created).toEqual(item.type === 'newPage' ? [{ parentId: 'current', title: 'Plan' }] : []);
  });

  it('gives every mention its own id', () => {
    const host = fakeHost();
    const { state, range } = typed('@');
    const ids = new Set(
      [1, 2, 3].map(() => {
        const next = state.apply(chooseSuggestion(state, host, range, { type: 'person', person: PEOPLE[0] }));
        return next.doc.firstChild!.child(1).attrs.mentionId as string;
      }),
    );
    expect(ids.size).toBe(3);
  });
});

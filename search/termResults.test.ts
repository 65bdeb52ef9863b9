import { describe, expect, it } from 'vitest';
import MiniSearch, { type Query } from 'minisearch';
import { DEFAULT_SEARCH_OPTIONS, INDEX_OPTIONS, type IndexedDoc } from './options';
import { combineParts, TermResults } from './termResults';
import { termsOf } from './titleMatch';
import { boundedQuery, Vocabulary, type TermQuery } from './vocabulary';

const DOCS: IndexedDoc[] = [
  { id: 'a', title: 'Heart clinic', text: 'heart failure follow-up, the dose was changed' },
  { id: 'b', title: 'Harvest', text: 'tomato harvest and heat in the greenhouse' },
  { id: 'c', title: 'Hearth', text: 'the hearth of the old house, heating in winter' },
  { id: 'd', title: 'Budget', text: 'heart of the budget: failure to plan is planning to fail' },
  { id: 'e', title: 'Notes', text: '心脏衰竭 患者 随访 heart' },
];

function engine() {
  const vocabulary = new Vocabulary();
  const mini = new MiniSearch<IndexedDoc>({ ...INDEX_OPTIONS, processTerm: (t) => (vocabulary.add(t.toLowerCase()), t.toLowerCase()) });
  mini.addAll(DOCS);
  return { mini, vocabulary };
}

describe('combining each word’s results', () => {
  it.each(['heart failure', 'hea fa', 'h', 'heart zzz', 'tomato heat', 'the hearth', 'heart heart', '衰竭 heart', 'fail plan'])(
    'scores and matches "%s" as the engine does for the whole query, with AND and OR',
    (query) => {
      const { mini, vocabulary } = engine();
      const words = termsOf(query);
      for (const combineWith of ['AND', 'OR'] as const) {
        const whole = boundedQuery(words, vocabulary, combineWith, 0.375) as { queries: TermQuery[] };
        const expected = mini.search(whole as Query).map((r) => ({ id: r.id as string, score: r.score, terms: [...r.terms].sort() }));
        const parts = whole.queries.map((part) => mini.search(part as Query));
        const got = combineParts(parts, combineWith).map((m) => ({ ...m, terms: [...m.terms].sort() }));
        expect(got.map((m) => m.id).sort(), combineWith).toEqual(expected.map((m) => m.id).sort());
        for (const match of got) {
          const same = expected.find((e) => e.id === match.id)!;
          expect(match.score, `${combineWith} ${match.id}`).toBeCloseTo(same.score, 9);
          expect(match.terms, `${combineWith} ${match.id}`).toEqual(same.terms);
        }
        // best first
        expect(got.map((m) => m.score)).toEqual([...got.map((m) => m.score)].sort((x, y) => y - x));
      }
    },
  );

  it('keeps a word’s results until cleared, and asks the index again after', () => {
    const { mini } = engine();
    const kept = new TermResults();
    let asked = 0;
    const counting = { search: (q: Query, o: object) => (asked++, mini.search(q, { ...DEFAULT_SEARCH_OPTIONS, ...o })) } as unknown as MiniSearch<IndexedDoc>;
    const first = kept.of(counting, 'a:heart', 'heart', {});
    expect(kept.of(counting, 'a:heart', 'heart', {})).toBe(first);
    expect(asked).toBe(1);
    kept.clear();
    kept.of(counting, 'a:heart', 'heart', {});
    expect(asked).toBe(2);
  });
});

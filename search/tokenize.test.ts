import { describe, expect, it } from 'vitest';
import MiniSearch from 'minisearch';
import { foldCase, tokenize } from './tokenize';
import { INDEX_OPTIONS, type IndexedDoc } from './options';

describe('tokenize', () => {
  it.each([
    ['heart failure', ['heart', 'failure']],
    ['line\nbreak\r\nand\ttab', ['line', 'break', 'and\ttab']],
    ['comma, full stop. dash-word (brackets) “quotes”', ['comma', 'full', 'stop', 'dash', 'word', 'brackets', 'quotes']],
    ['c++ and a+b', ['c++', 'and', 'a+b']],
    ['no\u00a0break\u2003em space', ['no', 'break', 'em', 'space']],
    ['', []],
    ['...!!!', []],
  ])('splits %j on separators and punctuation only', (text, terms) => {
    expect(tokenize(text)).toEqual(terms);
  });

  it.each([
    ['我喜欢研究心脏衰竭', ['心脏', '衰竭']],
    ['東京都に住んでいます。', ['東京']],
    ['서울에서 회의가 있습니다', ['회의가']],
    ['Use iPhone用ケース today', ['Use', 'today', 'iPhone']],
  ])('cuts a run of CJK text %j into words', (text, words) => {
    const terms = tokenize(text);
    for (const word of words) expect(terms).toContain(word);
    // a whole sentence is never kept as one term
    expect(terms).not.toContain(text);
  });

  it('keeps length when lower-casing characters whose lower case is longer', () => {
    const text = 'İstanbul ÀB';
    expect(foldCase(text)).toHaveLength(text.length);
    expect(foldCase(text)).toBe('İstanbul àb');
  });
});

describe('index settings', () => {
  const docs: IndexedDoc[] = [
    { id: 'body', title: 'Notes', text: 'patient with heart failure and fatigue' },
    { id: 'title', title: 'Heart failure', text: 'a clinical summary' },
    { id: 'prefix', title: 'Hearth', text: 'fire and stone' },
    { id: 'fuzzy', title: 'Garden', text: 'a haert shaped leaf' },
    { id: 'zh', title: '会议', text: '我们讨论了心脏衰竭的治疗方案。' },
  ];
  const index = new MiniSearch<IndexedDoc>(INDEX_OPTIONS);
  index.addAll(docs);
  const ids = (q: string) => index.search(q).map((r) => r.id);

  it('ranks a title hit above a body hit (title boosted)', () => {
    expect(ids('heart failure').slice(0, 2)).toEqual(['title', 'body']);
  });

  it('requires every term, each also as a prefix', () => {
    expect(ids('heart failur')).toEqual(['title', 'body']);
  });

  it('weighs exact above prefix above nothing, and finds near misses by edit distance', () => {
    const results = index.search('heart');
    const score = (id: string) => results.find((r) => r.id === id)?.score ?? 0;
    expect(score('title')).toBeGreaterThan(score('prefix'));
    expect(score('body')).toBeGreaterThan(0);
    expect(score('prefix')).toBeGreaterThan(0);
    // "haert" is two edits from "heart": outside 0.2 × 5 = 1 edit
    expect(score('fuzzy')).toBe(0);
    expect(ids('gardn')).toEqual(['fuzzy']);
  });

  it('finds a Chinese word inside a sentence', () => {
    expect(ids('衰竭')).toEqual(['zh']);
    expect(ids('心脏衰竭')).toEqual(['zh']);
  });

  it.each(['c++', '(a', 'a[b', '*', '\\', '.*'])('takes the pattern characters of %j literally', (q) => {
    expect(() => index.search(q)).not.toThrow();
  });
});

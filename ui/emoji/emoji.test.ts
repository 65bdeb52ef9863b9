import { describe, expect, it } from 'vitest';
import data from '@emoji-mart/data';
import { filterEmoji, gridRows, MAX_RESULTS, randomEmoji, readCategories, type EmojiData } from './emojiIndex';
import { pushRecent, readRecent, RECENT_KEY } from './emojiRecent';

const categories = readCategories(data as unknown as EmojiData);

function memory(initial?: string) {
  const map = new Map<string, string>(initial === undefined ? [] : [[RECENT_KEY, initial]]);
  return { getItem: (k: string) => map.get(k) ?? null, setItem: (k: string, v: string) => void map.set(k, v), map };
}

describe('emoji data', () => {
  it('has the eight categories in picker order', () => {
    expect(categories.map((c) => c.label)).toEqual(['People', 'Animals & nature', 'Food & drink', 'Activity', 'Travel & places', 'Objects', 'Symbols', 'Flags']);
  });

  it.each([
    ['rocket', '🚀'],
    ['ROCKET', '🚀'],
    ['red heart', '❤️'],
    ['grinning face', '😀'],
  ])('the filter %j finds %s', (filter, native) => {
    expect(filterEmoji(categories, filter).map((e) => e.native)).toContain(native);
  });

  it('needs every word and caps the results', () => {
    expect(filterEmoji(categories, 'rocket zzzz')).toEqual([]);
    expect(filterEmoji(categories, 'a').length).toBe(MAX_RESULTS);
  });

  it('lays out results, the empty note, and recents before the categories', () => {
    expect(gridRows(categories, [], 'zzzzqq', 8)).toEqual([{ kind: 'heading', label: 'Results' }, { kind: 'empty', label: 'No emoji found' }]);
    const rows = gridRows(categories, ['🚀', '👋'], '', 8);
    expect(rows[0]).toEqual({ kind: 'heading', label: 'Recent' });
    expect(rows[1]).toMatchObject({ kind: 'emoji', items: [{ native: '🚀', name: 'Rocket' }, { native: '👋' }] });
    expect(rows[2]).toEqual({ kind: 'heading', label: 'People' });
    expect(rows.filter((r) => r.kind === 'emoji').every((r) => r.kind === 'emoji' && r.items.length <= 8)).toBe(true);
  });

  it('draws a random emoji from the set', () => {
    expect(randomEmoji(categories, () => 0)).toBe(categories[0].emojis[0].native);
    expect(randomEmoji([], () => 0)).toBeNull();
  });
});

describe('emoji recents', () => {
  it.each([
    [undefined, []],
    ['not json', []],
    ['{"a":1}', []],
    ['["🚀", 3, "", "🚀", "👋"]', ['🚀', '👋']],
  ])('reads %j as %j', (stored, want) => expect(readRecent(memory(stored))).toEqual(want));

  it('puts a pick first without duplicates and keeps 24', () => {
    const store = memory(JSON.stringify(Array.from({ length: 24 }, (_, i) => String.fromCodePoint(0x1f600 + i))));
    const next = pushRecent('😅', store);
    expect(next[0]).toBe('😅');
    expect(next.length).toBe(24);
    expect(next.filter((e) => e === '😅').length).toBe(1);
    expect(pushRecent('🚀', store)).toHaveLength(24);
    expect(readRecent(store).slice(0, 2)).toEqual(['🚀', '😅']);
  });
});

import { describe, expect, it } from 'vitest';
import { database } from '../compute/records';
import { noSourceText, sourceChoices } from './sourcePicker';

const full = { ...database('a', []), name: 'Projects' };
const inline = { ...database('b', []), name: '', inline: true, hostPageId: 'p1', icon: '📚' };
const titles: Record<string, string> = { p1: 'Reading notes' };

describe('the linked view source picker', () => {
  it.each([
    ['', ['Projects', 'Untitled']],
    ['PROJ', ['Projects']],
    ['untit', ['Untitled']],
    ['zzz', []],
  ])('with the search %j lists %j', (search, names) => {
    expect(sourceChoices([full, inline], search, (id) => titles[id] ?? null).map((c) => c.name)).toEqual(names);
  });

  it('says where an inline database lives', () => {
    const [a, b] = sourceChoices([full, inline], '', (id) => titles[id] ?? null);
    expect([a.where, b.where, b.icon]).toEqual([null, 'On Reading notes', '📚']);
    expect(sourceChoices([inline], '', () => null)[0].where).toBe('On Untitled');
  });

  it('tells no match from no databases', () => {
    expect(noSourceText(true)).toBe('No matching databases');
    expect(noSourceText(false)).toBe('No databases yet. Add one with /table.');
  });
});

import { describe, expect, it } from 'vitest';
import { avatarColour, avatarLetter } from '../../core/shared/avatarColour';
import { mentionQuery, mentionedIds, messagePieces, peopleOffers, takeOffer, type MentionOffer } from './mentionText';

const people = [
  { id: 'a', name: 'Ann' },
  { id: 'b', name: 'Ann Lee' },
  { id: 'c', name: 'Joanna' },
  { id: 'd', name: 'Bob' },
];

describe('mentions in comments', () => {
  it.each<[string, { start: number; query: string } | null]>([
    ['@', { start: 0, query: '' }],
    ['Hi @an', { start: 3, query: 'an' }],
    ['mail@an', null],
    ['@an ', null],
    ['@a@b', null],
    ['', null],
  ])('reads the mention being typed in %j', (text, expected) => {
    expect(mentionQuery(text)).toEqual(expected);
  });

  it('offers names that start with the letters, not names that only contain them', () => {
    expect(peopleOffers(people, 'an').map((p) => p.id)).toEqual(['a', 'b']);
    expect(peopleOffers(Array.from({ length: 9 }, (_, i) => ({ id: `${i}`, name: `Al ${i}` })), 'al')).toHaveLength(6);
  });

  it('takes an offer and keeps only the mentions still in the text', () => {
    expect(takeOffer('Hi @an!', 6, 3, 'Ann Lee')).toEqual({ text: 'Hi @Ann Lee !', caret: 12 });
    const remembered: MentionOffer[] = [
      { kind: 'person', id: 'b', name: 'Ann Lee' },
      { kind: 'person', id: 'd', name: 'Bob' },
      { kind: 'page', id: 'p1', name: 'Plans' },
    ];
    expect(mentionedIds('@Ann Lee and @Plans', remembered, 'person')).toEqual(['b']);
    expect(mentionedIds('@Ann Lee and @Plans', remembered, 'page')).toEqual(['p1']);
  });

  it('bolds each full name, longer names first', () => {
    const known = people.map((p) => ({ kind: 'person' as const, ...p }));
    expect(messagePieces('@Ann Lee and @Ann, not @Zed', known)).toEqual([
      { text: '@Ann Lee', mention: known[1] },
      { text: ' and ' },
      { text: '@Ann', mention: known[0] },
      { text: ', not @Zed' },
    ]);
  });

  it('colours avatars by user id', () => {
    expect(avatarColour('')).toBe('#e16259');
    // "me": h = 109 * 31 + 101 = 3480; 3480 mod 10 = 0.
    expect(avatarColour('me')).toBe('#e16259');
    expect(avatarColour('a')).toBe('#2383e2');
    // Past 2^32 the hash wraps: 935451827 mod 10 = 7.
    expect(avatarColour('user-123456789')).toBe('#2383e2');
    expect(avatarLetter(' ada')).toBe('A');
  });
});

import { expect, it } from 'vitest';
import { inboxList, inboxText, unreadCount, type InboxItem } from './inboxItems';

const item = (id: string, createdAt: number, read = false): InboxItem => ({ id, kind: 'reminder', pageId: 'p', title: id, createdAt, read });

it.each([
  ['Remind: Tomorrow', 'Reminder: Tomorrow'],
  ['Remind:Tomorrow', 'Remind:Tomorrow'],
  ['Automation ran', 'Automation ran'],
])('shows %j as %j', (title, want) => expect(inboxText(title)).toBe(want));

it.each([
  ['Remind: Today 3:10 PM', 'Call the hotel', 'Reminder: Call the hotel'],
  ['Remind: Today 3:10 PM', undefined, 'Reminder: Today 3:10 PM'],
  ['Automation ran', 'Call the hotel', 'Automation ran'],
])('a reminder %j with the words %j around it shows %j', (title, context, want) => expect(inboxText(title, context)).toBe(want));

it('sorts newest first, leaves out damaged items and counts the unread', () => {
  const source = { inboxItems: () => [item('a', 1, true), null as unknown as InboxItem, item('b', 3), { id: 'x' } as InboxItem, item('c', 2)] };
  expect(inboxList(source).map((i) => i.id)).toEqual(['b', 'c', 'a']);
  expect(unreadCount(source)).toBe(2);
  expect(unreadCount({ unreadCount: () => 7 })).toBe(7);
});

it('reads an empty inbox from a store without one', () => {
  expect(inboxList({})).toEqual([]);
  expect(unreadCount({})).toBe(0);
});

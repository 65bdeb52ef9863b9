import { expect, it } from 'vitest';
import { pageTitle, routeTitle } from './windowTitle';

it.each([
  ['home', 'Home – Tesk'],
  ['inbox', 'Inbox – Tesk'],
  ['maps', 'Neural Maps – Tesk'],
] as const)('the %s route is titled %s', (kind, want) => expect(routeTitle(kind)).toBe(want));

it.each([
  [{ title: 'Plans', icon: '🚀' }, '🚀 Plans'],
  [{ title: 'Plans', icon: null }, 'Plans'],
  [{ title: '', icon: null }, 'Untitled'],
  [{ title: '   ', icon: '📄' }, '📄 Untitled'],
])('a page %j is titled %s', (page, want) => expect(pageTitle(page)).toBe(want));

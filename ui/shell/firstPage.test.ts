import { expect, it } from 'vitest';
import { firstPage } from './firstPage';

const pages = {
  live: { id: 'live', deletedAt: null, templateOf: null },
  gone: { id: 'gone', deletedAt: 5, templateOf: null },
  tpl: { id: 'tpl', deletedAt: null, templateOf: '__workspace__' },
  fresh: { id: 'fresh', deletedAt: null, templateOf: null },
};
const store = (recent: string[]) => ({
  getPage: (id: string) => pages[id as keyof typeof pages],
  recent: () => recent.map((id) => pages[id as keyof typeof pages]),
});

it.each([
  ['home', 'live', 'live', ['fresh'], null],
  ['last', null, 'live', ['fresh'], 'live'],
  ['last', null, 'gone', ['fresh'], 'fresh'],
  ['last', null, 'missing', ['fresh'], 'fresh'],
  ['last', null, 'tpl', [], null],
  ['page', 'live', 'fresh', ['fresh'], 'live'],
  ['page', 'gone', 'live', ['fresh'], 'fresh'],
  ['page', null, null, [], null],
] as const)('startup %s (page %s, last %s, recent %j) opens %s', (startup, startupPage, lastPage, recent, want) => {
  expect(firstPage({ startup, startupPage, lastPage }, store([...recent]))).toBe(want);
});

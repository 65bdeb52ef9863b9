import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import * as Y from 'yjs';
import { DocRegistry, type StorageProvider } from '../core/storage/registry';
import type { Page } from '../core/workspace/page';
import { appendBlocks, contentFragment } from '../editor/content/blocks';
import { SearchIndex, type IndexingProgress, type SearchStoreView } from './searchIndex';
import MiniSearch, { type Query } from 'minisearch';
import { boundedQuery, EXPANSION_LIMIT, Vocabulary } from './vocabulary';
import { INDEX_OPTIONS, type IndexedDoc } from './options';
import { termsOf } from './titleMatch';
import { seededRandom } from '../core/shared/seededRandom';
import { TEXTS_DB } from './textStore';

const DAY = 86_400_000;
const NOW = 1_800_000_000_000;

/** A small page tree with the reads the index makes. */
class Tree implements SearchStoreView {
  readonly pages = new Map<string, Page>();
  private readonly listeners = new Set<() => void>();
  private version = 0;

  add(id: string, fields: Partial<Page> = {}): Page {
    const page = { id, title: '', parentId: null, createdAt: NOW - DAY, updatedAt: NOW - DAY, createdBy: 'me', editedBy: 'me', deletedAt: null, templateOf: null, rowOf: null, databaseId: null, kind: null, ...fields } as Page;
    this.pages.set(id, page);
    this.emit();
    return page;
  }
  update(id: string, fields: Partial<Page>): void {
    this.add(id, { ...this.pages.get(id), ...fields });
  }
  remove(id: string): void {
    this.pages.delete(id);
    this.emit();
  }
  getPage(id: string) {
    return this.pages.get(id);
  }
  allPages() {
    return [...this.pages.values()].filter((p) => p.deletedAt == null && p.templateOf == null);
  }
  recent(count = 8) {
    return this.allPages()
      .sort((a, b) => b.updatedAt - a.updatedAt)
      .slice(0, count);
  }
  isDescendant(pageId: string, otherId: string) {
    for (let p = this.pages.get(pageId)?.parentId; p != null; p = this.pages.get(p)?.parentId) if (p === otherId) return true;
    return false;
  }
  subscribe(listener: () => void) {
    this.listeners.add(listener);
    return () => void this.listeners.delete(listener);
  }
  getVersion() {
    return this.version;
  }
  private emit() {
    this.version++;
    for (const l of this.listeners) l();
  }
}

/** Page documents kept in memory, written with `writeBody`. */
function memoryRegistry() {
  const stored = new Map<string, Uint8Array>();
  const provider: StorageProvider = (name, doc) => {
    const update = stored.get(name);
    if (update) Y.applyUpdate(doc, update);
    return { whenSynced: Promise.resolve(), destroy: async () => {} };
  };
  const registry = new DocRegistry(provider, 10);
  const writeBody = (pageId: string, ...paragraphs: string[]) => {
    const doc = new Y.Doc();
    appendBlocks(
      contentFragment(doc),
      paragraphs.map((text) => ({ type: 'paragraph', content: [{ type: 'text', text }] })),
    );
    stored.set(`page:${pageId}`, Y.encodeStateAsUpdate(doc));
  };
  return { registry, writeBody };
}

let tree: Tree;
let index: SearchIndex;
let reg: ReturnType<typeof memoryRegistry>;
const opened: SearchIndex[] = [];

function makeIndex(): SearchIndex {
  const made = new SearchIndex(tree, reg.registry, { now: () => NOW, idle: () => Promise.resolve() });
  opened.push(made);
  return made;
}

async function deleteTexts() {
  await new Promise<void>((resolve) => {
    const req = indexedDB.deleteDatabase(TEXTS_DB);
    req.onsuccess = req.onerror = req.onblocked = () => resolve();
  });
}

beforeEach(async () => {
  await deleteTexts();
  tree = new Tree();
  reg = memoryRegistry();
  index = makeIndex();
});

afterEach(async () => {
  vi.useRealTimers();
  await Promise.all(opened.splice(0).map((i) => i.dispose()));
});

const ids = (hits: { page: Page }[]) => hits.map((h) => h.page.id);

/** Adds pages as [id, title, body] rows and loads the index with their texts. */
async function seed(rows: [id: string, title: string, body: string, fields?: Partial<Page>][]) {
  for (const [id, title, , fields] of rows) tree.add(id, { title, ...fields });
  await index.load();
  for (const [id, , body] of rows) if (body) index.setText(id, body);
}

describe('ranking', () => {
  it('boosts titles, requires every term and matches the last one as a prefix', async () => {
    await seed([
      ['body', 'Visit notes', 'The patient shows heart failure symptoms'],
      ['title', 'Heart failure', 'Overview for the ward'],
      ['other', 'Garden', 'Roses and heart-shaped leaves'],
    ]);
    expect(ids(index.search('heart failure'))).toEqual(['title', 'body']);
    expect(ids(index.search('heart failur'))).toEqual(['title', 'body']);
  });

  it('ranks exact above fuzzy above prefix matches with the weights of the index', async () => {
    await seed([
      ['exact', 'x', 'planet'],
      ['fuzzy', 'x', 'planes'],
      ['prefix', 'x', 'planetarium'],
    ]);
    const hits = index.search('planet');
    expect(ids(hits)).toEqual(['exact', 'fuzzy', 'prefix']);
  });

  it('falls back to any term when no page has them all', async () => {
    await seed([
      ['a', 'Apples', 'red fruit'],
      ['b', 'Bananas', 'yellow fruit'],
      ['c', 'Cherries', 'small'],
    ]);
    expect(ids(index.search('apples bananas')).sort()).toEqual(['a', 'b']);
    expect(ids(index.search('red fruit'))).toEqual(['a']);
  });

  it.each(['c++', '(a', 'a[b', '.*', '\\', '+++'])('takes %j literally and never throws', async (q) => {
    await seed([['p', 'Code', 'I write c++ and (a) lot of .* patterns']]);
    expect(() => index.search(q)).not.toThrow();
  });

  it('finds c++ with its snippet', async () => {
    await seed([['p', 'Code', 'I write c++ daily']]);
    const [hit] = index.search('c++');
    expect(hit?.snippet).toBe('I write c++ daily');
  });

  it('finds Chinese and Japanese words inside sentences', async () => {
    await seed([
      ['zh', '会议记录', '我们讨论了心脏衰竭的治疗方案。'],
      ['ja', 'メモ', '東京都に住んでいます'],
    ]);
    expect(ids(index.search('衰竭'))).toEqual(['zh']);
    expect(ids(index.search('治疗'))).toEqual(['zh']);
    expect(ids(index.search('東京'))).toEqual(['ja']);
    expect(index.search('衰竭')[0]?.snippet).toContain('心脏衰竭');
  });
});

describe('filters and sort', () => {
  beforeEach(async () => {
    await seed([
      ['root', 'Project report', 'report root', { createdAt: NOW - 9 * DAY, updatedAt: NOW - 5 * DAY }],
      ['child', 'Child report', 'report child', { parentId: 'root', createdAt: NOW - 3 * DAY, updatedAt: NOW - 40 * DAY }],
      ['grand', 'Grand report', 'report grand', { parentId: 'child', createdBy: 'ann', createdAt: NOW - 2 * DAY, updatedAt: NOW - 2 * 3_600_000 }],
      ['loose', 'Loose report', 'report', { createdBy: 'ann', createdAt: NOW - 20 * DAY, updatedAt: NOW - 400 * DAY }],
    ]);
  });

  it.each([
    [{ createdBy: 'ann' }, ['grand', 'loose']],
    [{ editedWithin: 1 }, ['grand']],
    [{ editedWithin: 7 }, ['grand', 'root']],
    [{ editedWithin: 365 }, ['child', 'grand', 'root']],
    [{ inPage: 'root' }, ['child', 'grand']],
    [{ inPage: 'child' }, ['grand']],
    [{ inPage: 'grand' }, []],
    [{ createdBy: 'ann', inPage: 'root' }, ['grand']],
  ])('%j keeps %j', (filters, expected) => {
    expect(ids(index.search('report', filters)).sort()).toEqual(expected);
    expect(ids(index.search('', filters)).sort()).toEqual(expected);
  });

  it.each([
    ['edited_desc', ['grand', 'root', 'child', 'loose']],
    ['edited_asc', ['loose', 'child', 'root', 'grand']],
    ['created_desc', ['grand', 'child', 'root', 'loose']],
  ] as const)('sorts by %s', (sort, expected) => {
    expect(ids(index.search('report', { sort }))).toEqual(expected);
  });

  it('keeps relevance order by default and lists recent pages for an empty query', () => {
    expect(ids(index.search('project'))).toEqual(['root']);
    expect(ids(index.search('  '))).toEqual(['grand', 'root', 'child', 'loose']);
    expect(index.search('').every((h) => h.snippet === null && h.terms.length === 0)).toBe(true);
  });

  it('cuts to the limit after sorting', () => {
    expect(ids(index.search('report', { sort: 'created_desc' }, 2))).toEqual(['grand', 'child']);
  });
});

describe('titles only', () => {
  it('finds titles alone and gives no snippet', async () => {
    await seed([
      ['t', 'Budget', 'numbers'],
      ['b', 'Notes', 'the budget for next year'],
    ]);
    const hits = index.search('budget', { titleOnly: true });
    expect(ids(hits)).toEqual(['t']);
    expect(hits[0]?.snippet).toBeNull();
    expect(index.search('budget')[1]?.snippet).toBe('the budget for next year');
  });
});

describe('following the page tree', () => {
  it('finds a renamed page by its new title and never by its old one', async () => {
    await seed([['p', 'Old name', '']]);
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    tree.update('p', { title: 'Fresh name' });
    vi.advanceTimersByTime(260);
    expect(ids(index.search('fresh'))).toEqual(['p']);
    tree.update('p', { title: 'Another' });
    expect(ids(index.search('another'))).toEqual(['p']);
    expect(ids(index.search('fresh'))).toEqual([]);
  });

  it('drops a trashed page and brings its text back on restore', async () => {
    await seed([['p', 'Plan', 'secret ingredient']]);
    tree.update('p', { deletedAt: NOW });
    expect(ids(index.search('ingredient'))).toEqual([]);
    tree.update('p', { deletedAt: null });
    expect(ids(index.search('ingredient'))).toEqual(['p']);
  });

  it('leaves templates out and ignores texts for unknown pages', async () => {
    await seed([['t', 'Meeting template', 'agenda', { templateOf: 'db' }]]);
    index.setText('ghost', 'agenda');
    expect(index.search('agenda')).toEqual([]);
    expect(index.textOf('ghost')).toBe('');
  });

  it('cuts texts to 200000 characters', async () => {
    await seed([['p', 'Long', '']]);
    index.setText('p', `${'a '.repeat(100_000)}tail`);
    expect(index.textOf('p')).toHaveLength(200_000);
    expect(ids(index.search('tail'))).toEqual([]);
  });

  it('forgets pages for good, in memory and in storage', async () => {
    await seed([['p', 'Gone', 'vanishing words']]);
    index.forget(['p']);
    expect(index.textOf('p')).toBe('');
    expect(index.search('vanishing')).toEqual([]);
    await index.dispose();
    const again = makeIndex();
    await again.load();
    expect(again.textOf('p')).toBe('');
    expect(again.search('vanishing')).toEqual([]);
  });
});

describe('stored texts', () => {
  it('survive a new index on the same database', async () => {
    await seed([['p', 'Recipe', 'cardamom buns']]);
    await index.dispose();
    const again = makeIndex();
    await again.load();
    expect(again.textOf('p')).toBe('cardamom buns');
    expect(ids(again.search('cardamom'))).toEqual(['p']);
  });

  it('ignores damaged records', async () => {
    await seed([['p', 'Recipe', 'cardamom buns']]);
    await index.dispose();
    const { openDB } = await import('idb');
    const db = await openDB(TEXTS_DB, 1);
    await db.put('texts', { id: 'q', text: 42, at: 'soon' });
    db.close();
    tree.add('q', { title: 'Other' });
    const again = makeIndex();
    await again.load();
    expect(again.textOf('q')).toBe('');
    expect(ids(again.search('cardamom'))).toEqual(['p']);
  });
});

describe('backfill', () => {
  it('reads pages edited since their text was stored, and only those', async () => {
    tree.add('stale', { title: 'Stale', updatedAt: NOW });
    tree.add('fresh', { title: 'Fresh', updatedAt: NOW - 10 * DAY });
    tree.add('never', { title: 'Never' });
    tree.add('db', { title: 'Table', databaseId: 'd1' });
    tree.add('map', { title: 'Map', kind: 'neuralMap' });
    reg.writeBody('stale', 'new words here');
    reg.writeBody('fresh', 'should not be read');
    reg.writeBody('never', 'first time', 'second line');
    reg.writeBody('db', 'database body');
    reg.writeBody('map', 'map body');
    await index.load();
    // a text stored a day before now: older than "stale", newer than "fresh"
    const older = new SearchIndex(tree, reg.registry, { now: () => NOW - DAY, idle: () => Promise.resolve() });
    opened.push(older);
    await older.load();
    older.setText('stale', 'old words');
    older.setText('fresh', 'fresh text');
    await older.dispose();

    const started = makeIndex();
    await started.load();
    const done = started.backfill();
    expect(started.pending()).toBe(2);
    await done;
    expect(started.pending()).toBe(0);
    expect(started.textOf('stale')).toBe('new words here');
    expect(started.textOf('fresh')).toBe('fresh text');
    expect(started.textOf('never')).toBe('first time\nsecond line');
    expect(started.textOf('db')).toBe('');
    expect(started.textOf('map')).toBe('');
    expect(ids(started.search('second'))).toEqual(['never']);
    // the documents it opened are closed again
    expect(reg.registry.openNames()).toEqual([]);
  });

  it('takes 10 pages per idle slice, skips pages that went away and survives failures', async () => {
    for (let i = 0; i < 25; i++) tree.add(`p${i}`, { title: `Page ${i}` });
    for (let i = 0; i < 25; i++) reg.writeBody(`p${i}`, `body ${i}`);
    let slices = 0;
    const slow = new SearchIndex(tree, reg.registry, {
      now: () => NOW,
      idle: () => {
        slices++;
        return Promise.resolve();
      },
    });
    opened.push(slow);
    await slow.load();
    const broken = vi.spyOn(reg.registry, 'with').mockImplementationOnce(() => Promise.reject(new Error('boom')));
    tree.remove('p24');
    const done = slow.backfill();
    expect(slow.pending()).toBe(24);
    await done;
    expect(slices).toBe(3);
    expect(broken).toHaveBeenCalled();
    expect(slow.textOf('p0')).toBe('');
    expect(slow.textOf('p23')).toBe('body 23');
  });
});

describe('with the workspace store', () => {
  it('follows renames, trash and restore of real pages', async () => {
    const { WorkspaceStore } = await import('../core/workspace/store');
    const ws = new WorkspaceStore(new Y.Doc(), { now: () => NOW });
    const real = new SearchIndex(ws, reg.registry, { now: () => NOW, idle: () => Promise.resolve() });
    opened.push(real);
    const parent = ws.createPage({ title: 'Kitchen' });
    const child = ws.createPage({ title: 'Recipes', parentId: parent.id });
    await real.load();
    real.setText(child.id, 'saffron risotto');
    ws.updatePage(parent.id, { title: 'Cooking' });
    expect(ids(real.search('cooking'))).toEqual([parent.id]);
    expect(ids(real.search('saffron', { inPage: parent.id }))).toEqual([child.id]);
    const trashed = ws.deletePages([parent.id]);
    expect(real.search('saffron')).toEqual([]);
    ws.restorePages(trashed);
    expect(ids(real.search('saffron'))[0]).toBe(child.id);
    expect(real.search('saffron')[0]?.snippet).toBe('saffron risotto');
  });
});

describe('start-up build', () => {
  it('yields while building and keeps texts and pages that change meanwhile', async () => {
    for (let i = 0; i < 200; i++) tree.add(`p${i}`, { title: `Page ${i}` });
    index.setText('p5', 'old words');
    await index.dispose();
    const sliced = new SearchIndex(tree, reg.registry, { now: () => NOW, idle: () => Promise.resolve(), sliceMs: 0 });
    opened.push(sliced);
    let yielded = false;
    const loading = sliced.load().then(() => {
      yielded = true;
    });
    await new Promise((resolve) => setTimeout(resolve, 0));
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(yielded).toBe(false);
    expect(sliced.isReady).toBe(false);
    sliced.setText('p5', 'new words');
    tree.update('p7', { title: 'Renamed meanwhile' });
    tree.add('late', { title: 'Late arrival' });
    await loading;
    expect(ids(sliced.search('new words'))).toEqual(['p5']);
    expect(sliced.search('old')).toEqual([]);
    expect(ids(sliced.search('renamed'))).toEqual(['p7']);
    expect(ids(sliced.search('arrival'))).toEqual(['late']);
  });
});

describe('texts of other workspaces', () => {
  it('are left in storage and out of memory', async () => {
    await seed([['mine', 'Mine', 'local words']]);
    tree.add('theirs', { title: 'Theirs' });
    index.setText('theirs', 'other workspace words');
    await index.dispose();
    tree.remove('theirs');
    const again = makeIndex();
    await again.load();
    expect(again.textOf('theirs')).toBe('');
    expect(again.textOf('mine')).toBe('local words');
    // still stored for the workspace that owns it
    const { openDB } = await import('idb');
    const db = await openDB(TEXTS_DB, 1);
    expect((await db.get('texts', 'theirs'))?.text).toBe('other workspace words');
    db.close();
  });
});

describe('before the index is built', () => {
  const WORDS = ['heart', 'failure', 'harvest', 'hello', 'budget', 'review', 'basil', 'bake', 'river', 'rain', 'ticket', 'tomato'];

  /** A seeded table of pages whose texts were stored by an earlier run. */
  async function storedPages(seed: number, count: number) {
    const next = seededRandom(seed);
    const pick = () => WORDS[Math.floor(next() * WORDS.length)];
    for (let i = 0; i < count; i++) tree.add(`p${i}`, { title: `${pick()} ${pick()}` });
    await index.load();
    for (let i = 0; i < count; i++) index.setText(`p${i}`, Array.from({ length: 20 }, pick).join(' '));
    await index.dispose();
  }

  const result = (hits: ReturnType<SearchIndex['search']>) => hits.map((h) => [h.page.id, h.score.toFixed(6), [...h.terms].sort().join(','), h.snippet]);

  it('builds in slices the same index as at once', async () => {
    await storedPages(3, 150);
    const sliced = new SearchIndex(tree, reg.registry, { now: () => NOW, idle: () => Promise.resolve(), sliceMs: 0 });
    const whole = new SearchIndex(tree, reg.registry, { now: () => NOW, idle: () => Promise.resolve(), sliceMs: 1e9 });
    opened.push(sliced, whole);
    const steps: (IndexingProgress | null)[] = [];
    sliced.subscribe(() => steps.push(sliced.progress()));
    await Promise.all([sliced.load(), whole.load()]);
    // the sliced build told its listeners how far it had come, then that it was done
    expect(steps.length).toBeGreaterThan(2);
    expect(steps.at(-1)).toBeNull();
    expect(steps.slice(0, -1).every((s) => s !== null && s.total === 150 && s.done <= 150)).toBe(true);
    for (const q of ['h', 'he', 'heart', 'heart f', 'b r', 'tomato rain', 'ticket', 'x']) {
      expect(result(sliced.search(q, {}, 200)), q).toEqual(result(whole.search(q, {}, 200)));
      expect(result(sliced.search(q, { titleOnly: true }, 200)), q).toEqual(result(whole.search(q, { titleOnly: true }, 200)));
    }
  });

  it('answers from titles, then completes the answer when the build ends', async () => {
    await seed([
      ['title', 'Heart clinic', ''],
      ['body', 'Visit notes', 'The patient shows heart failure'],
      ['gone', 'Heart of old', '', { deletedAt: NOW }],
    ]);
    await index.dispose();
    const later = new SearchIndex(tree, reg.registry, { now: () => NOW, idle: () => Promise.resolve(), sliceMs: 0 });
    opened.push(later);
    const loading = later.load();
    expect(later.progress()).not.toBeNull();
    const early = later.search('hea');
    expect(ids(early)).toEqual(['title']);
    expect(early[0].terms).toEqual(['heart']);
    expect(ids(later.search('clinic heart'))).toEqual(['title']);
    await loading;
    expect(later.progress()).toBeNull();
    expect(ids(later.search('hea'))).toEqual(['title', 'body']);
    expect(later.search('failure')[0].snippet).toBe('The patient shows heart failure');
  });
});

describe('a backfill asked for while the index is built', () => {
  it('waits for the stored texts and reads only pages edited since', async () => {
    tree.add('fresh', { title: 'Fresh', updatedAt: NOW - 10 * DAY });
    tree.add('stale', { title: 'Stale', updatedAt: NOW + DAY });
    reg.writeBody('fresh', 'should not be read');
    reg.writeBody('stale', 'new words');
    await index.load();
    index.setText('fresh', 'stored words');
    index.setText('stale', 'old words');
    await index.dispose();
    let release = () => {};
    const gate = new Promise<void>((resolve) => (release = resolve));
    const later = new SearchIndex(tree, reg.registry, { now: () => NOW, idle: () => Promise.resolve(), sliceMs: 0, yieldSlice: () => gate });
    opened.push(later);
    const loading = later.load();
    const filling = later.backfill();
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(later.pending()).toBe(0);
    release();
    await Promise.all([loading, filling]);
    expect(later.textOf('fresh')).toBe('stored words');
    expect(later.textOf('stale')).toBe('new words');
  });
});

describe('the limit', () => {
  it('counts only results that pass the filters, in best-match order', async () => {
    const rows: [string, string, string, Partial<Page>][] = [['parent', 'Parent', '', {}]];
    for (let i = 0; i < 40; i++) rows.push([`r${i}`, `Lantern ${'x '.repeat(i)}`, '', { parentId: i % 4 === 0 ? 'parent' : null }]);
    await seed(rows);
    const all = index.search('lantern', {}, 100);
    const below = all.filter((h) => h.page.parentId === 'parent').map((h) => h.page.id);
    expect(below).toHaveLength(10);
    expect(ids(index.search('lantern', { inPage: 'parent' }, 5))).toEqual(below.slice(0, 5));
    expect(ids(index.search('lantern', {}, 5))).toEqual(ids(all).slice(0, 5));
  });
});

describe('short words', () => {
  it('expand to a bounded number of the most frequent continuations and still find the page', async () => {
    const rows: [string, string, string][] = [];
    for (let i = 0; i < 60; i++) rows.push([`w${i}`, 'x', `hword${i} ${'hcommon '.repeat(i % 3)}`]);
    rows.push(['target', 'Heart failure', 'notes']);
    await seed(rows);
    const hits = index.search('h', {}, 500);
    const matched = new Set(hits.flatMap((h) => h.terms));
    expect(matched.size).toBeLessThanOrEqual(EXPANSION_LIMIT + 1);
    expect(matched.has('hcommon')).toBe(true);
    expect(ids(index.search('heart f'))).toEqual(['target']);
    expect(ids(index.search('fa'))).toEqual(['target']);
  });
});

describe('words after the first', () => {
  it('scored only on the pages the words before them found, answer as the engine does for the whole query (seeded)', async () => {
    const next = seededRandom(5);
    const words = 'heart failure harbour harvest budget review basil tomato team tea river rival the then'.split(' ');
    const say = (n: number) => Array.from({ length: n }, () => words[Math.floor(next() * words.length)]).join(' ');
    const rows: [string, string, string][] = Array.from({ length: 80 }, (_, i) => [`p${i}`, say(2), say(20)]);
    await seed(rows);
    const engine = new MiniSearch<IndexedDoc>({ ...INDEX_OPTIONS });
    engine.addAll(rows.map(([id, title, text]) => ({ id, title, text })));
    const vocabulary = new Vocabulary();
    for (const [, title, text] of rows) for (const term of termsOf(`${title} ${text}`)) vocabulary.add(term);
    const whole = (q: string, combineWith: 'AND' | 'OR') => engine.search(boundedQuery(termsOf(q), vocabulary, combineWith, 0.375) as Query);
    const row = (id: string, score: number, terms: readonly string[]) => `${id} ${score.toFixed(9)} ${[...terms].sort().join(',')}`;
    for (const q of ['heart f', 'heart failure t', 'the h', 'budget review ba', 'tea the r', 'harbour zzz', 'r h t', 'heart heart']) {
      const and = whole(q, 'AND');
      const answer = and.length > 0 ? and : whole(q, 'OR');
      const got = index.search(q, {}, 1000).map((h) => row(h.page.id, h.score, h.terms));
      expect(got.sort(), q).toEqual(answer.map((r) => row(String(r.id), r.score, r.terms)).sort());
      // the best few, picked without sorting every match, are the engine's best few
      const best = index.search(q, {}, 5).map((h) => h.score.toFixed(9));
      expect(best, q).toEqual(answer.slice(0, 5).map((r) => r.score.toFixed(9)));
      expect(index.search(q, {}, 0), q).toEqual([]);
    }
  });
});

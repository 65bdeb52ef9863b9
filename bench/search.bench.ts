import { it } from 'vitest';
import { runInNewContext } from 'node:vm';
import { setFlagsFromString } from 'node:v8';
import MiniSearch from 'minisearch';
import { Document } from 'flexsearch';
import * as Y from 'yjs';
import { DocRegistry } from '../core/storage/registry';
import { WorkspaceStore } from '../core/workspace/store';
import { INDEX_OPTIONS, type IndexedDoc } from '../search/options';
import { SearchIndex } from '../search/searchIndex';
import { TextStore } from '../search/textStore';
import { seededRandom as rng } from '../core/shared/seededRandom';

// Full-text index figures: start-up build from stored texts and per-keystroke query latency, beside bare
// MiniSearch with the same options and FlexSearch on the same corpus.

const PAGES = 10_000;
const WORDS_PER_PAGE = 300;

setFlagsFromString('--expose-gc');
const gc = runInNewContext('gc') as () => void;


const BASE = `the of and to in is for on with as at by from that this be are was it or an have not but all can we
will your more about one which their there when up out so what if into time has some them than other its then
project meeting notes budget review plan design team client launch report draft schedule research summary
patient heart failure clinic treatment dose symptom follow visit ward nurse chart history result scan therapy
garden tomato seed water soil harvest compost spring summer autumn winter frost basil pepper onion carrot
recipe flour butter sugar oven bake dough yeast salt olive garlic lemon ginger cardamom saffron risotto
travel flight hotel station ticket passport museum beach mountain river bridge harbour island village market
invoice payment contract tax account balance salary expense quarter revenue forecast margin supplier order
software release bug feature server database query index cache latency deploy build test module interface
reading chapter novel author library poem essay history letter journal archive lecture course exam thesis`
  .split(/\s+/)
  .filter(Boolean);

/** A vocabulary of real words, their derived forms and made-up rarer words, drawn with a Zipf-like skew. */
function vocabulary(next: () => number): string[] {
  const suffixes = ['s', 'ing', 'ed', 'er', 'ly', 'ment', 'ness'];
  const words = new Set(BASE);
  for (const w of BASE) if (w.length > 3) for (const s of suffixes) if (next() < 0.3) words.add(w + s);
  const onsets = ['b', 'br', 'c', 'ch', 'd', 'f', 'g', 'gr', 'h', 'k', 'l', 'm', 'n', 'p', 'pl', 'r', 's', 'st', 't', 'tr', 'v', 'w'];
  const vowels = ['a', 'e', 'i', 'o', 'u', 'ai', 'ea', 'ou'];
  while (words.size < 4000) {
    const syllables = 2 + Math.floor(next() * 3);
    let w = '';
    for (let i = 0; i < syllables; i++) w += onsets[Math.floor(next() * onsets.length)] + vowels[Math.floor(next() * vowels.length)];
    words.add(w);
  }
  return [...words];
}

function corpus(): { id: string; title: string; text: string }[] {
  const next = rng(42);
  const words = vocabulary(next);
  const pick = () => words[Math.floor(words.length * Math.pow(next(), 2.2))];
  const pages = [];
  for (let p = 0; p < PAGES; p++) {
    const title = Array.from({ length: 2 + Math.floor(next() * 3) }, pick).join(' ');
    const lines: string[] = [];
    let line: string[] = [];
    for (let w = 0; w < WORDS_PER_PAGE; w++) {
      line.push(pick());
      if (next() < 0.08) line[line.length - 1] += next() < 0.5 ? ',' : '.';
      if (next() < 0.04) {
        lines.push(line.join(' '));
        line = [];
      }
    }
    lines.push(line.join(' '));
    pages.push({ id: `p${String(p).padStart(5, '0')}`, title: title[0].toUpperCase() + title.slice(1), text: lines.join('\n') });
  }
  return pages;
}

const QUERIES = ['heart failure', 'budget review', 'saffron risotto', 'release notes', 'tomato harvest', 'quarter revenue forecast', 'passport', 'journal archive', 'clinic dose', 'deploy server'];

/** Every prefix as typed: "h", "he", ..., "heart f", ... */
function keystrokes(): string[] {
  return QUERIES.flatMap((q) => Array.from({ length: q.length }, (_, i) => q.slice(0, i + 1)));
}

function heap(): number {
  gc();
  gc();
  return process.memoryUsage().heapUsed;
}

function time<T>(run: () => T): [T, number] {
  const start = performance.now();
  const result = run();
  return [result, performance.now() - start];
}

function stats(samples: number[]): { median: number; p95: number; mean: number } {
  const sorted = [...samples].sort((a, b) => a - b);
  const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return { median: at(0.5), p95: at(0.95), mean: samples.reduce((a, b) => a + b, 0) / samples.length };
}

const mb = (bytes: number) => `${(bytes / 1048576).toFixed(1)} MB`;
const ms = (n: number) => `${n.toFixed(n < 1 ? 3 : 1)} ms`;

function flexIndex() {
  return new Document({ document: { id: 'id', index: ['title', 'text'] }, tokenize: 'forward' });
}

it('full-text index: start-up build and per-keystroke latency', async () => {
  const pages = corpus();
  const words = pages.reduce((n, p) => n + p.text.split(/\s+/).length, 0);
  console.info(`[search bench] ${PAGES} pages, ${words} words, ${mb(pages.reduce((n, p) => n + p.text.length * 2, 0))} of text`);

  // The workspace with its pages, and their texts already stored as at a previous run.
  const store = new WorkspaceStore(new Y.Doc());
  const doc = store.doc;
  doc.transact(() => {
    for (const p of pages) store.createPage({ id: p.id, title: p.title });
  });
  const dbName = `bench-search-${Date.now()}`;
  const texts = new TextStore(dbName);
  const at = Date.now() + 60_000;
  await Promise.all(pages.map((p) => texts.put({ id: p.id, text: p.text, at })));
  await texts.close();
  const registry = new DocRegistry(() => ({ whenSynced: Promise.resolve(), destroy: async () => {} }));

  // Start-up: the SearchIndex reads the stored texts and builds; the peers build from the same texts in memory.
  const before = heap();
  const index = new SearchIndex(store, registry, { dbName });
  const loadStart = performance.now();
  await index.load();
  const loadMs = performance.now() - loadStart;
  const indexHeap = heap() - before;

  const readStart = performance.now();
  const read = await new TextStore(dbName).readAll();
  const readMs = performance.now() - readStart;

  const docs: IndexedDoc[] = read.map((r) => ({ id: r.id, title: store.getPage(r.id)?.title ?? '', text: r.text }));
  let base = heap();
  const [mini, miniMs] = time(() => {
    const m = new MiniSearch<IndexedDoc>(INDEX_OPTIONS);
    m.addAll(docs);
    return m;
  });
  const miniHeap = heap() - base;

  base = heap();
  const [flex, flexMs] = time(() => {
    const f = flexIndex();
    for (const d of docs) f.add({ id: d.id, title: d.title, text: d.text });
    return f;
  });
  const flexHeap = heap() - base;

  console.info(`[search bench] start-up build (${PAGES} pages):`);
  console.info(`  SearchIndex.load   ${ms(loadMs)} (of which reading the stored texts ≈ ${ms(readMs)}), heap +${mb(indexHeap)} (index and texts)`);
  console.info(`  bare MiniSearch    ${ms(miniMs)}, heap +${mb(miniHeap)}`);
  console.info(`  FlexSearch         ${ms(flexMs)}, heap +${mb(flexHeap)}`);
  console.info(`  ratios: SearchIndex build (load − read) / MiniSearch ${((loadMs - readMs) / miniMs).toFixed(2)}×; FlexSearch / MiniSearch ${(flexMs / miniMs).toFixed(2)}×`);

  // Per keystroke: every prefix of each typed query, as the dialog asks (30 results, snippets). The engines take
  // turns on each keystroke so that noise from other work on the machine falls on all of them alike.
  const typed = keystrokes();
  const engines: [string, (q: string) => unknown][] = [
    ['SearchIndex.search', (q) => index.search(q, {}, 30)],
    ['SearchIndex.search, titles', (q) => index.search(q, { titleOnly: true }, 30)],
    [
      'bare MiniSearch (AND→OR)',
      (q) => {
        const found = mini.search(q);
        return found.length > 0 ? found : mini.search(q, { combineWith: 'OR' });
      },
    ],
    ['FlexSearch (forward)', (q) => flex.search(q, { limit: 30 })],
  ];
  for (const q of typed.slice(0, 20)) for (const [, search] of engines) search(q);
  const samples = engines.map(() => [] as number[]);
  for (let round = 0; round < 2; round++) {
    typed.forEach((q, k) => {
      engines.forEach((_, e) => {
        const turn = (e + k + round) % engines.length;
        samples[turn].push(time(() => engines[turn][1](q))[1]);
      });
    });
  }
  const figures = samples.map(stats);
  console.info(`[search bench] per keystroke (${typed.length} keystrokes over ${QUERIES.length} typed queries, 2 rounds):`);
  const row = (name: string, s: ReturnType<typeof stats>) =>
    console.info(`  ${name.padEnd(40)} median ${ms(s.median)}, p95 ${ms(s.p95)}, mean ${ms(s.mean)}`);
  engines.forEach(([name], e) => row(name, figures[e]));
  // Short last words expand to many index terms; show where the time goes.
  const lastLength = (q: string) => q.split(' ').pop()?.length ?? 0;
  const lengths = [...typed, ...typed].map(lastLength);
  for (const [name, keep] of [
    ['last word of 1 letter', (n: number) => n === 1],
    ['last word of 2 letters', (n: number) => n === 2],
    ['last word of 3+ letters', (n: number) => n >= 3],
  ] as const) {
    const ours = samples[0].filter((_, i) => keep(lengths[i]));
    const bare = samples[2].filter((_, i) => keep(lengths[i]));
    if (ours.length > 0) {
      row(`  SearchIndex, ${name}`, stats(ours));
      row(`  bare MiniSearch, ${name}`, stats(bare));
    }
  }
  const [ours, , bare, peer] = figures;
  console.info(
    `  ratios (median): SearchIndex / MiniSearch ${(ours.median / bare.median).toFixed(2)}×; FlexSearch / MiniSearch ${(peer.median / bare.median).toFixed(3)}×`,
  );
  await index.dispose();
});

import { it } from 'vitest';
import { openDB } from 'idb';
import * as Y from 'yjs';
import { AppCore } from '../app/appCore';
import { DocRegistry } from '../core/storage/registry';
import { createUpdateLog } from '../core/storage/updateLog';
import { WorkspaceStore } from '../core/workspace/store';
import { TextStore } from '../search/textStore';
import { generateWorkspace, seededRandom, TITLE_WORDS } from './gen/workspace';

// Workspace spine figures, each beside a floor on the same input: opening a
// 10,000-page workspace from its log beside applying the same records to a
// bare document; page creation and moves beside a bare Y.Map write; and loading
// a page after 10,000 keystrokes beside loading one compacted record.

let dbCount = 0;
const dbName = (label: string) => `bench-${label}-${++dbCount}`;

async function median(reps: number, run: () => Promise<unknown> | unknown): Promise<number> {
  const times: number[] = [];
  for (let i = 0; i < reps; i++) {
    const t0 = performance.now();
    await run();
    times.push(performance.now() - t0);
  }
  times.sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)];
}

const ms = (v: number) => `${v.toFixed(v < 1 ? 4 : 1)} ms`;
const ratio = (a: number, b: number) => `${(a / b).toFixed(1)}×`;

/** Reads a document's records and applies them to a bare document in one transaction. */
async function floorLoad(name: string, doc: string): Promise<Y.Doc> {
  const db = await openDB(name, 1);
  const records = (await db.getAllFromIndex('updates', 'doc', doc)) as { update: Uint8Array }[];
  db.close();
  const target = new Y.Doc();
  Y.transact(target, () => {
    for (const r of records) Y.applyUpdate(target, r.update);
  });
  return target;
}

it('opens a 10,000-page workspace from its update log', async () => {
  const { doc, ids } = generateWorkspace({ pages: 10_000, seed: 7 });
  const name = dbName('open');
  const log = createUpdateLog(name);
  await log.replaceAll!([['workspace', Y.encodeStateAsUpdate(doc)]]);
  // A realistic tail of single edits since the last compaction.
  const registry = new DocRegistry(createUpdateLog(name));
  await registry.with('workspace', (live) => {
    const store = new WorkspaceStore(live);
    for (let i = 0; i < 250; i++) store.updatePage(ids[i * 37], { title: `Edited ${i}` });
  });
  await registry.flushAll();
  await registry.destroyAll();

  // Page texts of ~300 words each, stored as by an earlier run, so the index is built as at a real start.
  const storedTexts = `bench-open-texts-${Date.now()}`;
  const texts = new TextStore(storedTexts);
  const words = seededRandom(5);
  const at = Date.now() + 86_400_000;
  await Promise.all(
    ids.map((id) => texts.put({ id, text: Array.from({ length: 300 }, () => TITLE_WORDS[Math.floor(words() * TITLE_WORDS.length)]).join(' '), at })),
  );
  await texts.close();

  // To the painted shell: open returns once the workspace documents are open, the index builds afterwards.
  // Each arm also reports how long the index took to be ready: built from the stored texts, read back from
  // a stored index (which a first run made), and with no stored texts at all (titles only).
  let searchDb = 0;
  const storedIndex = `bench-open-index-${Date.now()}`;
  const arm = (texts: boolean, indexDb?: string) => {
    const ready: number[] = [];
    const from: string[] = [];
    const run = async () => {
      const t0 = performance.now();
      const app = await AppCore.open(createUpdateLog(name), { searchDbName: texts ? storedTexts : `bench-open-search-${++searchDb}`, searchIndexDbName: indexDb });
      if (app.store.allPages().length !== 10_000) throw new Error('open lost pages');
      const shell = performance.now() - t0;
      await app.indexed;
      if (!app.index.isReady) throw new Error('index not built');
      ready.push(performance.now() - t0);
      from.push(String((app.index as { startedFrom?: string | null }).startedFrom));
      await app.index.flush();
      await app.index.dispose();
      await app.registry.destroyAll();
      return shell;
    };
    return { run, ready, from };
  };
  // the first start with an index database builds the index and stores it
  const primed = arm(true, storedIndex);
  await primed.run();
  const stored = arm(true, storedIndex);
  const built = arm(true);
  const fresh = arm(false);
  const shellTimes = { stored: [] as number[], built: [] as number[], fresh: [] as number[] };
  for (let i = 0; i < 3; i++) {
    shellTimes.stored.push(await stored.run());
    shellTimes.built.push(await built.run());
    shellTimes.fresh.push(await fresh.run());
  }
  if (stored.from.some((f) => f !== 'stored')) throw new Error(`the stored index was not read back: ${stored.from.join(', ')}`);
  const mid = (values: number[]) => [...values].sort((a, b) => a - b)[values.length >> 1];
  const floor = await median(5, async () => {
    const bare = await floorLoad(name, 'workspace');
    if (bare.getMap('pages').size !== 10_000) throw new Error('floor lost pages');
  });
  for (const [label, times, ready] of [
    ['stored texts and stored index', shellTimes.stored, stored.ready],
    ['stored texts (10,000 × 300 words), index built from them', shellTimes.built, built.ready],
    ['no stored texts', shellTimes.fresh, fresh.ready],
  ] as const) {
    console.info(
      `[workspace] AppCore.open, 10,000 pages + 250 edits, ${label}: to the shell ${ms(mid(times))} (${ratio(mid(times), floor)} Yjs alone), ` +
        `index ready ${ms(mid(ready))} (${ratio(mid(ready), floor)}); Yjs alone (read + apply to a bare Y.Doc): ${ms(floor)}`,
    );
  }
});

for (const size of [1_000, 10_000]) {
  it(`creates and moves pages in a ${size.toLocaleString('en-US')}-page workspace`, () => {
    // Rounds alternate between the store and the bare document, so both meet the same JIT and GC weather;
    // the first rounds warm both up and are not counted (whichever size ran first used to pay for it).
    const WARMUP = 10;
    const ROUNDS = 20;
    const PER = 50;
    const { doc, ids } = generateWorkspace({ pages: size, seed: 11 });
    const store = new WorkspaceStore(doc);
    store.children(null); // the sibling lists are built once, as any view does on start
    const bare = generateWorkspace({ pages: size, seed: 11 }).doc;
    const pages = bare.getMap<Y.Map<unknown>>('pages');
    const random = seededRandom(3);
    const perOp = (run: () => number) => {
      const t0 = performance.now();
      const ops = run();
      return (performance.now() - t0) / ops;
    };
    const times = { create: [] as number[], bareCreate: [] as number[], move: [] as number[], bareMove: [] as number[] };
    let made = 0;
    for (let round = 0; round < WARMUP + ROUNDS; round++) {
      times.bareCreate.push(
        perOp(() => {
          for (let i = 0; i < PER; i++, made++) {
            bare.transact(() => {
              const entry = new Y.Map<unknown>();
              for (const [k, v] of Object.entries({ id: `bare${made}`, title: `New ${made}`, icon: null, parentId: null, order: 'a0', createdAt: 0, updatedAt: 0, createdBy: 'me', editedBy: 'me' })) entry.set(k, v);
              pages.set(`bare${made}`, entry);
            });
          }
          return PER;
        }),
      );
      times.create.push(
        perOp(() => {
          for (let i = 0; i < PER; i++) store.createPage({ title: `New ${i}`, parentId: random() < 0.3 ? null : ids[Math.floor(random() * ids.length)] });
          return PER;
        }),
      );
      times.bareMove.push(
        perOp(() => {
          for (let i = 0; i < PER; i++) {
            const entry = pages.get(ids[Math.floor(random() * ids.length)])!;
            bare.transact(() => {
              entry.set('parentId', ids[i % ids.length]);
              entry.set('order', `a${i}`);
            });
          }
          return PER;
        }),
      );
      times.move.push(
        perOp(() => {
          let moved = 0;
          for (let i = 0; moved < PER && i < PER * 4; i++) {
            const page = ids[Math.floor(random() * ids.length)];
            const target = random() < 0.2 ? null : ids[Math.floor(random() * ids.length)];
            if (store.movePage(page, target)) moved++;
          }
          return moved;
        }),
      );
    }
    const mid = (values: number[]) => {
      const counted = values.slice(WARMUP).sort((x, y) => x - y);
      return counted[counted.length >> 1];
    };
    const [create, bareCreate, move, bareMove] = [times.create, times.bareCreate, times.move, times.bareMove].map(mid);
    console.info(
      `[workspace] ${size.toLocaleString('en-US')} pages (median of ${ROUNDS} alternating rounds after ${WARMUP} warm-up rounds): createPage ${ms(create)}/op beside a bare Y.Map write ${ms(bareCreate)}/op (${ratio(create, bareCreate)}); ` +
        `movePage ${ms(move)}/op beside a bare two-key write ${ms(bareMove)}/op (${ratio(move, bareMove)})`,
    );
  });
}

it('loads a page after 10,000 single-keystroke appends', async () => {
  const name = dbName('keys');
  const registry = new DocRegistry(createUpdateLog(name));
  const handle = registry.acquire('page:typed');
  await handle.ready;
  const text = handle.doc.getText('t');
  const t0 = performance.now();
  for (let i = 0; i < 10_000; i++) {
    text.insert(text.length, String.fromCharCode(97 + (i % 26)));
    // Keystrokes arrive over time; let the log keep up now and then as it would between keys.
    if (i % 50 === 49) await registry.flushAll();
  }
  await registry.flushAll();
  const typing = performance.now() - t0;
  const state = Y.encodeStateAsUpdate(handle.doc);
  handle.release();
  await registry.destroyAll();
  const db = await openDB(name, 1);
  const records = await db.countFromIndex('updates', 'doc', 'page:typed');
  db.close();

  const one = dbName('one');
  await createUpdateLog(one).replaceAll!([['page:typed', state]]);
  const load = (n: string) => async () => {
    const fresh = new DocRegistry(createUpdateLog(n));
    const length = await fresh.with('page:typed', (d) => d.getText('t').length);
    if (length !== 10_000) throw new Error('lost keystrokes');
    await fresh.destroyAll();
  };
  const afterTyping = await median(7, load(name));
  const compacted = await median(7, load(one));
  console.info(
    `[workspace] 10,000 keystrokes: appended in ${ms(typing)} (${ms(typing / 10_000)}/key), ${records} record(s) left; ` +
      `load ${ms(afterTyping)} beside one compacted record ${ms(compacted)} (${ratio(afterTyping, compacted)})`,
  );
});

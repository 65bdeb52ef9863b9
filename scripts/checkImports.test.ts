import { describe, expect, it } from 'vitest';
// @ts-expect-error plain JavaScript module without types
import { findCycles, globalRefusals, isStoreModule, packageRefusal, PACKAGE_RULES, refusal } from './check-imports.mjs';

it.each([
  ['editor/schema.ts', 'core/shared/newId.ts', true],
  ['core/workspace/store.ts', 'editor/blocks.ts', false],
  ['app/appCore.ts', 'editor/blocks.ts', true],
  ['databases/store.ts', 'app/appCore.ts', false],
  ['core/shared/toast.ts', 'core/workspace/store.ts', false],
  ['search/index.ts', 'ui/App.tsx', false],
  ['editor/commands.ts', 'editor/SlashMenu.tsx', false],
  ['editor/SlashMenu.tsx', 'editor/commands.ts', true],
  ['ui/App.tsx', 'maps/store.ts', true],
])('%s → %s allowed: %s', (from, to, ok) => {
  expect(refusal(from, to) === null).toBe(ok);
});

describe('packages', () => {
  it.each([
    ['core/shared/toast.ts', 'react', false],
    ['core/shared/menuEntry.ts', 'react-dom/client', false],
    ['core/shared/orderKey.ts', 'yjs', false],
    ['core/shared/orderKey.ts', 'fractional-indexing', true],
    ['core/workspace/store.ts', 'yjs', true],
    ['core/workspace/store.ts', 'react', false],
    ['maps/store/mapStore.ts', 'react', false],
    ['databases/model/store.ts', 'react/jsx-runtime', false],
    ['search/textStore.ts', 'idb', true],
    ['core/editorHost.ts', 'react', true],
    ['ui/common/useStore.ts', 'react', true],
    ['databases/views/kit.ts', 'react', true],
    ['core/workspace/store.test.ts', 'react', true],
    ['core/shared/toast.ts', './dialog', true],
    ['core/shared/openTransactions.ts', 'yjs', true],
    ['core/shared/openTransactions.ts', 'react', false],
  ])('%s importing %s allowed: %s', (from, spec, ok) => {
    expect(packageRefusal(from, spec) === null).toBe(ok);
  });

  it('lets a core/shared helper about Yjs import it only when the table marks it', () => {
    const rules = [{ ...PACKAGE_RULES[0], allow: { 'core/shared/yjsOrigin.ts': { packages: ['yjs'], why: 'names transaction origins' } } }];
    expect(packageRefusal('core/shared/yjsOrigin.ts', 'yjs', rules)).toBeNull();
    expect(packageRefusal('core/shared/yjsOrigin.ts', 'react', rules)).not.toBeNull();
    expect(packageRefusal('core/shared/newId.ts', 'yjs', rules)).not.toBeNull();
  });

  it.each([
    ['core/workspace/store.ts', true],
    ['core/files/fileStore.ts', true],
    ['maps/store/mapStore.ts', true],
    ['core/workspace/store.test.ts', false],
    ['ui/common/useStore.ts', false],
    ['databases/model/storeCore.ts', false],
    ['databases/values/stored.ts', false],
  ])('%s is a store module: %s', (file, yes) => {
    expect(isStoreModule(file)).toBe(yes);
  });
});

describe('browser globals', () => {
  const used = (from: string, src: string): string[] => globalRefusals(from, src).map((r: string) => /global (\S+)/.exec(r)?.[1]);

  it.each([
    ['core/shared/wrapTab.ts', 'if (document.activeElement === first) last.focus();', ['document']],
    ['core/shared/x.ts', 'const el: HTMLInputElement | null = null;\nwindow.addEventListener("x", f);', ['HTMLInputElement', 'window']],
    ['core/files/fileStore.ts', 'return typeof localStorage === "undefined" ? null : localStorage;', ['localStorage', 'localStorage']],
    ['core/shared/x.ts', '// the window is closed\nconst s = "document"; const t = `window`;', []],
    ['core/shared/x.ts', 'page.document.title; const o = { window: 1 };', []],
    ['editor/view.ts', 'document.body.append(x);', []],
    ['ui/App.tsx', 'window.close();', []],
  ])('%s using %j refuses %j', (from, src, names) => {
    expect(used(from, src)).toEqual(names);
  });

  it('names the line', () => {
    expect(globalRefusals('core/shared/x.ts', 'const a = 1;\n\nnavigator.onLine;')[0]).toMatch(/^core\/shared\/x\.ts:3 /);
  });
});

describe('cycles', () => {
  const graph = (edges: Record<string, string[]>) => new Map(Object.entries(edges));

  it.each([
    ['none', { a: ['b'], b: ['c'], c: [] }, []],
    ['two modules', { a: ['b'], b: ['a'] }, [['a', 'b', 'a']]],
    ['a store and its operations, one cycle for the group', { store: ['ops1', 'ops2'], ops1: ['store'], ops2: ['records', 'store'], records: ['store'] }, [['ops1', 'store', 'ops1']]],
    ['a module importing itself', { a: ['a'] }, [['a', 'a']]],
    ['two separate groups', { a: ['b'], b: ['a'], c: ['d'], d: ['c'], e: ['a'] }, [['a', 'b', 'a'], ['c', 'd', 'c']]],
  ])('%s', (_name, edges, cycles) => {
    expect(findCycles(graph(edges)).sort()).toEqual(cycles);
  });

  it('follows a long chain without overflowing', () => {
    const edges: Record<string, string[]> = {};
    for (let i = 0; i < 20000; i++) edges[`m${i}`] = [`m${i + 1}`];
    edges.m20000 = ['m0'];
    expect(findCycles(graph(edges))).toHaveLength(1);
  });
});

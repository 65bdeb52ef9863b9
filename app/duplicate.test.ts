import { describe, expect, it } from 'vitest';
import { appendBlocks, contentFragment, readBlocks } from '../editor/content/blocks';
import type { BlockJson } from '../editor/content/types';
import { MapStore } from '../maps/store/mapStore';
import { createMemoryProvider } from '../core/storage/memoryProvider';
import { WORKSPACE_TEMPLATES } from '../core/workspace/page';
import { AppCore } from './appCore';
import { collectSubtree } from './duplicate';

let n = 0;
const openApp = () => AppCore.open(createMemoryProvider(), { searchDbName: `duplicate-test-${++n}-${Math.random().toString(36).slice(2)}` });
const blocksOf = (app: AppCore, id: string) => app.registry.with(`page:${id}`, (doc) => readBlocks(contentFragment(doc)));
const write = (app: AppCore, id: string, blocks: BlockJson[]) => app.registry.with(`page:${id}`, (doc) => appendBlocks(contentFragment(doc), blocks));
/** Every node of a block tree, depth first. */
const nodes = (blocks: readonly BlockJson[]): BlockJson[] => blocks.flatMap((b) => [b, ...nodes(b.content ?? [])]);

describe('duplicating a page', () => {
  it('lands right after the page as "{title} (copy)", with its subtree in order and "Untitled (copy)" for an untitled page', async () => {
    const app = await openApp();
    const parent = app.createPage(null, 'Parent');
    const page = app.createPage(parent, 'Trip');
    app.createPage(parent, 'Next');
    const a = app.createPage(page, 'A');
    app.createPage(a, 'A1');
    app.createPage(page, 'B');
    app.store.updatePage(page, { favorite: true, locked: true, cover: 'color:blue', fullWidth: true });
    const copy = await app.duplicatePage(page);
    expect(app.store.children(parent).map((p) => p.title)).toEqual(['Trip', 'Trip (copy)', 'Next']);
    expect(collectSubtree(app.store, copy).map((p) => p.title)).toEqual(['Trip (copy)', 'A', 'A1', 'B']);
    expect(app.store.getPage(copy)).toMatchObject({ favorite: false, locked: false, cover: 'color:blue', fullWidth: true, createdBy: 'me' });
    const untitled = app.createPage(null, '');
    expect(app.store.getPage(await app.duplicatePage(untitled))!.title).toBe('Untitled (copy)');
    await expect(app.duplicatePage('missing')).rejects.toThrow('Page not found');
  });

  it('points mentions and page blocks inside the copy at the copy, with fresh mention ids everywhere', async () => {
    const app = await openApp();
    const outside = app.createPage(null, 'Outside');
    const root = app.createPage(null, 'Root');
    const child = app.createPage(root, 'Child');
    await write(app, root, [
      {
        type: 'paragraph',
        attrs: { id: 'b1' },
        content: [
          { type: 'mention', attrs: { kind: 'page', id: child, mentionId: 'mentionIn1', label: 'Child' } },
          { type: 'mention', attrs: { kind: 'page', id: outside, mentionId: 'mentionOut', label: 'Outside' } },
          { type: 'mention', attrs: { kind: 'date', date: '2030-01-01', mentionId: 'mentionDay', label: 'Remind: Jan 1', reminderAt: 5 } },
        ],
      },
      { type: 'pageBlock', attrs: { id: 'b2', pageId: child, kind: 'link' } },
    ]);
    const copy = await app.duplicatePage(root);
    const copiedChild = app.store.children(copy)[0].id;
    const copied = nodes(await blocksOf(app, copy));
    const mentions = copied.filter((b) => b.type === 'mention');
    expect(mentions.map((m) => m.attrs!.id ?? m.attrs!.date)).toEqual([copiedChild, outside, '2030-01-01']);
    for (const m of mentions) expect(['mentionIn1', 'mentionOut', 'mentionDay']).not.toContain(m.attrs!.mentionId);
    expect(copied.find((b) => b.type === 'pageBlock')!.attrs!.pageId).toBe(copiedChild);
    expect(copied.every((b) => b.attrs?.id !== 'b1' && b.attrs?.id !== 'b2')).toBe(true);
    expect([...app.store.getPage(copy)!.links].sort()).toEqual([copiedChild, outside].sort());
  });

  it('copies an inline database with a new id, and gives a linked view of an outside database a view set of its own', async () => {
    const app = await openApp();
    const elsewhere = app.createPage(null, 'Elsewhere');
    const outsideDb = app.dbs.create({ inline: true, hostPageId: elsewhere, name: 'Outside db' });
    app.dbs.ensureLinkedViews(outsideDb.id, 'link:abcdefghij');
    const root = app.createPage(null, 'Root');
    const inline = app.dbs.create({ inline: true, hostPageId: root, name: 'Tasks', blankRows: 0 });
    const done = app.dbs.addProperty(inline.id, { type: 'relation', name: 'Blocks' });
    const [r1, r2] = [app.dbs.addRow(inline.id, { title: 'One' }), app.dbs.addRow(inline.id, { title: 'Two' })];
    app.store.setProp(r1, done.id, [r2, elsewhere]);
    await write(app, root, [
      { type: 'database', attrs: { databaseId: inline.id, viewSet: 'main' } },
      { type: 'database', attrs: { databaseId: outsideDb.id, viewSet: 'link:abcdefghij' } },
    ]);

    const copy = await app.duplicatePage(root);
    const [own, linked] = nodes(await blocksOf(app, copy)).filter((b) => b.type === 'database');
    const newDb = own.attrs!.databaseId as string;
    expect(newDb).not.toBe(inline.id);
    expect(app.dbs.database(newDb)).toMatchObject({ name: 'Tasks', hostPageId: copy, inline: true });
    const rows = app.dbs.rows(newDb);
    expect(rows.map((r) => r.title).sort()).toEqual(['One', 'Two']);
    const one = rows.find((r) => r.title === 'One')!;
    const two = rows.find((r) => r.title === 'Two')!;
    // A relation inside the subtree follows the copy; one to the outside stays.
    expect(one.values[done.id]).toEqual([two.id, elsewhere]);
    expect(linked.attrs!.databaseId).toBe(outsideDb.id);
    expect(linked.attrs!.viewSet).toMatch(/^link:.{10}$/);
    expect(linked.attrs!.viewSet).not.toBe('link:abcdefghij');
    expect(app.dbs.views(outsideDb.id, linked.attrs!.viewSet as string).length).toBe(app.dbs.views(outsideDb.id, 'link:abcdefghij').length);
  });

  it('copies a neural map, keeping notes pages inside the copy and losing those outside', async () => {
    const app = await openApp();
    const outside = app.createPage(null, 'Outside notes');
    const mapPage = app.store.createPage({ title: 'Map', kind: 'neuralMap' }).id;
    const notes = app.createPage(mapPage, 'Idea notes');
    await app.registry.with(`page:${mapPage}`, (doc) => {
      const store = new MapStore(doc);
      const central = store.init('Centre');
      store.transact(() => {
        store.updateNode(central, { pageId: notes });
        store.addChild(central, { title: 'Far', pageId: outside, linkedPageIds: [outside, notes] });
      });
      store.destroy();
    });
    const copy = await app.duplicatePage(mapPage);
    const copiedNotes = app.store.children(copy)[0].id;
    const ideas = await app.registry.with(`page:${copy}`, (doc) => {
      const store = new MapStore(doc);
      const list = store.ordered({ visibleOnly: false }).map((node) => [node.title, node.pageId, node.linkedPageIds]);
      store.destroy();
      return list;
    });
    expect(ideas).toEqual([
      ['Centre', copiedNotes, []],
      ['Far', null, [outside, copiedNotes]],
    ]);
    expect([...app.store.getPage(copy)!.links].sort()).toEqual([copiedNotes, outside].sort());
  });
});

describe('workspace templates', () => {
  it('saves a page with children as one template, and makes ordinary pages from it last under a parent', async () => {
    const app = await openApp();
    const root = app.createPage(null, 'Weekly review');
    app.createPage(root, 'Wins');
    await write(app, root, [{ type: 'paragraph', content: [{ type: 'text', text: 'What went well?' }] }]);
    const template = await app.saveAsTemplate(root);
    expect(app.workspaceTemplates().map((p) => p.id)).toEqual([template]);
    expect(collectSubtree(app.store, template).every((p) => p.templateOf === WORKSPACE_TEMPLATES)).toBe(true);
    // Template pages are not live: the tree and search never show them.
    expect(app.store.allPages().some((p) => p.id === template)).toBe(false);

    const parent = app.createPage(null, 'Reviews');
    app.createPage(parent, 'Earlier');
    const made = await app.useTemplate(template, parent);
    expect(app.store.children(parent).map((p) => p.title)).toEqual(['Earlier', 'Weekly review']);
    expect(app.store.getPage(made)!.templateOf).toBeNull();
    expect(app.store.children(made).map((p) => [p.title, p.templateOf])).toEqual([['Wins', null]]);
    expect(nodes(await blocksOf(app, made)).some((b) => b.text === 'What went well?')).toBe(true);
  });
});

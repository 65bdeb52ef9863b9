// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { EMPTY_CONTEXT } from '../export/context';
import { markdownPage } from '../export/markdown';
import { runImport } from './importers';
import { files, importTestApp, nodesOf, outline, zipFile } from './testApp';

describe('Markdown import', () => {
  it('makes a page per file, titled by its heading, with its body as blocks', async () => {
    const app = await importTestApp();
    const stats = await runImport(app, files({ 'notes.md': '# Shopping\n\nSome **milk**.\n\n- [ ] eggs\n- [x] bread\n\n## Later\n' }), 'markdown', null, app.saveFile);
    expect(stats).toMatchObject({ pages: 1, databases: 0, files: 0, warnings: [] });
    const page = app.pageTitled('Shopping');
    expect(stats.rootIds).toEqual([page.id]);
    const blocks = await app.blocksOf(page.id);
    expect(outline(blocks)).toEqual(['paragraph:Some milk.', 'taskList:eggsbread', 'heading:Later']);
    expect(nodesOf(blocks).filter((b) => b.type === 'taskItem').map((b) => b.attrs?.checked)).toEqual([false, true]);
  });

  it('turns a relative link to another imported file into a page mention, and a linked PDF into a file block after the paragraph', async () => {
    const app = await importTestApp();
    const pdf = new Uint8Array([37, 80, 68, 70]);
    await runImport(
      app,
      [zipFile('site.zip', { 'wiki/Home.md': '# Home\n\nSee [the guide](docs/Guide%20Book.md#top) and [the manual](files/manual.pdf) now.\n', 'wiki/docs/Guide Book.md': 'Back [home](../Home.md).\n', 'wiki/files/manual.pdf': pdf })],
      'markdown',
      null,
      app.saveFile,
    );
    const home = app.pageTitled('Home');
    const guide = app.pageTitled('Guide Book');
    const blocks = await app.blocksOf(home.id);
    expect(blocks.map((b) => b.type)).toEqual(['paragraph', 'media']);
    const mention = nodesOf(blocks).find((b) => b.type === 'mention');
    expect(mention?.attrs).toMatchObject({ kind: 'page', id: guide.id, label: 'Guide Book' });
    expect(String(mention?.attrs?.mentionId)).toHaveLength(10);
    expect(outline(blocks)[0]).toBe('paragraph:See Guide Book and the manual now.');
    expect(blocks[1].attrs).toMatchObject({ kind: 'file', src: 'local:file1', name: 'manual.pdf' });
    expect(app.saved).toEqual([expect.objectContaining({ name: 'manual.pdf', type: 'application/pdf', bytes: pdf })]);
    // Links are handed to the store, so backlinks work at once.
    expect(app.store.getPage(home.id)?.links).toEqual([guide.id]);
    expect(app.store.getPage(guide.id)?.links).toEqual([home.id]);
  });

  it('stores an image once however often it is used, and warns about one that is missing', async () => {
    const app = await importTestApp();
    const png = new Uint8Array([137, 80, 78, 71]);
    const stats = await runImport(
      app,
      files({ 'a.md': '![Logo](img/logo.png)\n\n![](img/logo.png)\n\n![Gone](img/gone.png)\n\n![Web](https://example.com/x.png)\n', 'img/logo.png': png }),
      'markdown',
      null,
      app.saveFile,
    );
    expect(stats.files).toBe(1);
    expect(stats.warnings).toEqual(['Missing image img/gone.png']);
    const media = nodesOf(await app.blocksOf(stats.rootIds[0])).filter((b) => b.type === 'media');
    expect(media.map((m) => [m.attrs?.kind, m.attrs?.src, m.attrs?.caption])).toEqual([
      ['image', 'local:file1', 'Logo'],
      ['image', 'local:file1', ''],
      ['image', 'https://example.com/x.png', 'Web'],
    ]);
  });

  it('makes pages for folders, without a page for the one folder everything sits in', async () => {
    const app = await importTestApp();
    await runImport(app, [zipFile('n.zip', { 'Export/Top.md': 'x', 'Export/Area/Inner.md': 'y', 'Export/Area/Deeper/Leaf.md': 'z' })], 'markdown', null, app.saveFile);
    expect(app.childTitles(null).sort()).toEqual(['Area', 'Top']);
    const area = app.pageTitled('Area');
    expect(app.childTitles(area.id).sort()).toEqual(['Deeper', 'Inner']);
    expect(app.childTitles(app.pageTitled('Deeper').id)).toEqual(['Leaf']);
  });

  it('keeps property-like lines in an ordinary page', async () => {
    const app = await importTestApp();
    const stats = await runImport(app, files({ 'p.md': '# Plan\n\nStatus: Done\nTags: a, b\n\nText' }), 'markdown', null, app.saveFile);
    expect(outline(await app.blocksOf(stats.rootIds[0]))).toEqual(['paragraph:Status: Done Tags: a, b', 'paragraph:Text']);
  });

  it('keeps only safe markup and safe link schemes', async () => {
    const app = await importTestApp();
    const stats = await runImport(
      app,
      files({ 'x.md': '# X\n\n<script>alert(1)</script>\n\n<img src="https://e.com/a.png" onerror="alert(2)">\n\n[bad](javascript:alert(3)) [ok](https://e.com)\n' }),
      'markdown',
      null,
      app.saveFile,
    );
    const json = JSON.stringify(await app.blocksOf(stats.rootIds[0]));
    expect(json).not.toMatch(/alert|script|onerror|javascript/i);
    expect(json).toContain('"href":"https://e.com"');
  });

  it('reads an exported page back with its title and blocks as they were', async () => {
    const app = await importTestApp();
    const first = await runImport(app, files({ 'a.md': '# Notes\n\n- - nested\n\n```\ncode\n```\n\nfoo*bar* [a `b` c](/u) 1\\. x\n\n- a\n\n* b\n' }), 'markdown', null, app.saveFile);
    const blocks = await app.blocksOf(first.rootIds[0]);
    const title = 'a_b *c* [d] #1 <x> & \\';
    const again = await runImport(app, files({ 'b.md': markdownPage({ title, blocks }, EMPTY_CONTEXT) }), 'markdown', null, app.saveFile);
    expect(app.store.getPage(again.rootIds[0])?.title).toBe(title);
    expect(await app.blocksOf(again.rootIds[0])).toEqual(blocks);
  });
});

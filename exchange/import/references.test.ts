// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { createContext } from './context';
import type { VirtualFile } from './fileSet';
import { mediaKindOf, resolveReferences } from './references';
import { importTestApp } from './testApp';

async function context(paths: string[]) {
  const app = await importTestApp();
  const vfs = new Map<string, VirtualFile>(paths.map((path) => [path, { path, data: new Uint8Array([1]) }]));
  const ctx = createContext(app, vfs, null, app.saveFile);
  ctx.pageByPath.set('docs/Other', { id: 'page-other', title: 'Other page' });
  return { app, ctx };
}

/** The HTML with the random mention ids blanked. */
const stable = (html: string) => html.replace(/data-mentionid="[^"]{10}"/g, 'data-mentionid="ID"');

describe('resolveReferences', () => {
  it.each([
    ['a link to an imported page', '<p><a href="Other.md">x</a></p>', '<p><span data-type="mention" data-kind="page" data-id="page-other" data-label="Other page" data-mentionid="ID">Other page</span></p>'],
    ['a link to an imported page by another extension', '<p><a href="./Other.html?v=1#part">x</a></p>', '<p><span data-type="mention" data-kind="page" data-id="page-other" data-label="Other page" data-mentionid="ID">Other page</span></p>'],
    ['a linked file in a list item', '<ul><li><a href="../files/a.zip">the archive</a></li></ul>', '<ul><li>the archive</li><figure data-type="media" data-kind="file" data-src="local:file1" data-name="a.zip"></figure></ul>'],
    ['a linked file without text, outside any block', '<a href="../files/a.zip"></a>', 'a.zip<figure data-type="media" data-kind="file" data-src="local:file1" data-name="a.zip"></figure>'],
    ['a link to a page file that was not imported', '<p><a href="../files/t.csv">t</a></p>', '<p><a href="../files/t.csv">t</a></p>'],
    ['a link to a missing file', '<p><a href="nowhere.pdf">n</a></p>', '<p><a href="nowhere.pdf">n</a></p>'],
    ['links with a scheme or to an anchor', '<p><a href="https://e.com/Other.md">w</a><a href="#top">t</a></p>', '<p><a href="https://e.com/Other.md">w</a><a href="#top">t</a></p>'],
    ['an image of the set', '<p><img src="../files/v.mp4" alt="Clip"></p>', '<p><figure data-type="media" data-kind="video" data-src="local:file1" data-name="v.mp4" data-caption="Clip"></figure></p>'],
    ['an image already stored', '<img src="local:abc">', '<figure data-type="media" data-kind="image" data-src="local:abc" data-name="image.png"></figure>'],
    ['web, data and empty images', '<img src="https://e.com/a.png"><img src="data:image/png;base64,AA"><img>', '<img src="https://e.com/a.png"><img src="data:image/png;base64,AA"><img>'],
  ])('rewrites %s', async (_, html, out) => {
    const { ctx } = await context(['files/a.zip', 'files/t.csv', 'files/v.mp4']);
    expect(stable(await resolveReferences(ctx, html, 'docs'))).toBe(out);
  });

  it('stores a file used by an image and a link once', async () => {
    const { app, ctx } = await context(['docs/pic.png']);
    await resolveReferences(ctx, '<p><img src="pic.png"><a href="pic.png">p</a></p>', 'docs');
    expect(app.saved.map((f) => [f.name, f.type])).toEqual([['pic.png', 'image/png']]);
    expect(ctx.stats.files).toBe(1);
  });

  it.each([
    ['a.PNG', 'image'],
    ['b.bmp', 'image'],
    ['c.m4v', 'video'],
    ['d.flac', 'audio'],
    ['e.pdf', 'file'],
    ['Chart', 'file'],
  ])('%s is shown as %s', (name, kind) => {
    expect(mediaKindOf(name)).toBe(kind);
  });
});

// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { runImport } from './importers';
import { files, importTestApp, nodesOf, outline, zipFile } from './testApp';

const page = (title: string, body: string) => `<!doctype html><html><head><title>${title}</title><style>p{color:red}</style></head><body>${body}</body></html>`;

describe('HTML import', () => {
  it('imports a chosen website folder: pages by their titles, links as mentions, images as attachments, index.html left out', async () => {
    const app = await importTestApp();
    const stats = await runImport(
      app,
      files({
        'site/index.html': page('Index', '<p>menu</p>'),
        'site/about.html': page('About us', '<h1>About</h1><p>Read the <a href="blog/post.html">post</a>.</p><p><img src="img/team.jpg" alt="Team"></p>'),
        'site/blog/post.html': page('Post', '<main><p>Hello from <a href="../about.html#top">about</a> and <a href="https://example.com">the web</a>.</p></main>'),
        'site/img/team.jpg': new Uint8Array([255, 216]),
      }),
      'html',
      null,
      app.saveFile,
    );
    expect(stats).toMatchObject({ pages: 3, files: 1 });
    expect(app.childTitles(null).sort()).toEqual(['About', 'blog']);
    const about = app.pageTitled('About');
    const post = app.pageTitled('Post');
    expect(app.store.getPage(post.id)?.parentId).toBe(app.pageTitled('blog').id);
    const aboutBlocks = await app.blocksOf(about.id);
    expect(outline(aboutBlocks)).toEqual(['heading:About', 'paragraph:Read the Post.', 'media:']);
    expect(aboutBlocks[2].attrs).toMatchObject({ kind: 'image', src: 'local:file1', name: 'team.jpg', caption: 'Team' });
    const postBlocks = await app.blocksOf(post.id);
    expect(nodesOf(postBlocks).find((b) => b.type === 'mention')?.attrs).toMatchObject({ id: about.id, label: 'About' });
    expect(nodesOf(postBlocks).flatMap((b) => b.marks ?? []).find((m) => m.type === 'link')?.attrs).toMatchObject({ href: 'https://example.com' });
  });

  it('takes the title from the document title, without a leading "… : "', async () => {
    const app = await importTestApp();
    await runImport(app, files({ 'x.htm': page('Space : The page', '<p>x</p>') }), 'html', null, app.saveFile);
    expect(app.childTitles(null)).toEqual(['The page']);
  });

  it('lets nothing that runs survive', async () => {
    const app = await importTestApp();
    const body =
      '<p onclick="steal()">Hi<script>steal()</script></p><iframe src="https://evil.example"></iframe><a href="javascript:steal()">x</a><img src="https://e.com/a.png" onerror="steal()"><form><input value="steal"></form><p style="background:url(javascript:steal())">y</p>';
    const stats = await runImport(app, files({ 'evil.html': page('Evil', body) }), 'html', null, app.saveFile);
    const json = JSON.stringify(await app.blocksOf(stats.rootIds[0]));
    expect(json).not.toMatch(/steal|evil\.example|javascript|onclick|onerror/);
    expect(json).toContain('Hi');
  });

  it.each([
    ['a .zip of other files', [zipFile('a.zip', { 'a.txt': 'x' })], 'No HTML or CSV files found.'],
    ['a broken zip', files({ 'site.zip': 'PK but not really' }), 'site.zip isn\'t a valid zip file.'],
    ['an empty page', files({ 'e.html': '' }), null],
  ])('handles %s', async (_, input, message) => {
    const app = await importTestApp();
    const run = runImport(app, input, 'html', null, app.saveFile);
    if (message) await expect(run).rejects.toThrow(message);
    else await expect(run).resolves.toMatchObject({ pages: 1 });
  });
});

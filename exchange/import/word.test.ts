// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { runImport } from './importers';
import { docx, importTestApp, outline } from './testApp';
import { bytesFile } from './fileSet';
import { imageExtension } from './word';

const text = (t: string, style?: string) => `<w:p>${style ? `<w:pPr><w:pStyle w:val="${style}"/></w:pPr>` : ''}<w:r><w:t>${t}</w:t></w:r></w:p>`;
const picture = (rel: string, descr: string | null) =>
  `<w:p><w:r><w:drawing><wp:inline><wp:docPr id="1" name="Picture"${descr === null ? '' : ` descr="${descr}"`}/><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic><pic:blipFill><a:blip r:embed="${rel}"/></pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>`;

describe('Word import', () => {
  it('makes a page named after the file, with its text and its images as attachments', async () => {
    const app = await importTestApp();
    const file = bytesFile('Quarterly report.docx', docx(text('Hello there') + picture('img1', null) + picture('img2', 'Chart') + picture('img3', 'Photo.jpg'), 3));
    const stats = await runImport(app, [file], 'docx', null, app.saveFile);
    expect(stats).toMatchObject({ pages: 1, files: 3, warnings: [] });
    const page = app.pageTitled('Quarterly report');
    expect(stats.rootIds).toEqual([page.id]);
    const blocks = await app.blocksOf(page.id);
    expect(outline(blocks)).toEqual(['paragraph:Hello there', 'media:', 'media:', 'media:']);
    expect(blocks.slice(1).map((b) => [b.attrs?.kind, b.attrs?.name, b.attrs?.caption])).toEqual([
      ['image', 'image.png', ''],
      ['file', 'Chart', 'Chart'],
      ['image', 'Photo.jpg', 'Photo.jpg'],
    ]);
    expect(app.saved.map((f) => [f.name, f.type])).toEqual([
      ['image.png', 'image/png'],
      ['image.png', 'image/png'],
      ['image.png', 'image/png'],
    ]);
    expect(blocks[1].attrs?.src).toBe(app.saved[0].ref);
  });

  it('passes the converter’s warnings on with the file name', async () => {
    const app = await importTestApp();
    const stats = await runImport(app, [bytesFile('styled.docx', docx(text('Title', 'FancyStyle'), 0))], 'docx', null, app.saveFile);
    expect(stats.warnings).toEqual([
      'styled.docx: Paragraph style with ID FancyStyle was referenced but not defined in the document',
      "styled.docx: Unrecognised paragraph style: 'null' (Style ID: FancyStyle)",
    ]);
  });

  it('notes a file it cannot read and goes on with the next', async () => {
    const app = await importTestApp();
    const stats = await runImport(app, [bytesFile('bad.docx', 'not a document'), bytesFile('good.docx', docx(text('ok'), 0))], 'docx', null, app.saveFile);
    expect(stats.warnings).toEqual(["bad.docx couldn't be read"]);
    expect(app.childTitles(null)).toEqual(['good']);
  });

  it('ends the import when an image cannot be stored, keeping what came before', async () => {
    const app = await importTestApp();
    const failing = async () => {
      throw new Error('Files must be 200 MB or smaller');
    };
    const input = [bytesFile('a.docx', docx(text('first'), 0)), bytesFile('b.docx', docx(picture('img1', null), 1))];
    await expect(runImport(app, input, 'docx', null, failing)).rejects.toThrow('Files must be 200 MB or smaller');
    expect(app.childTitles(null)).toEqual(['a']);
  });

  it.each([
    ['image/jpeg', 'jpg'],
    ['image/png', 'png'],
    ['image/svg+xml', 'svg'],
    ['', 'png'],
    [undefined, 'png'],
  ])('names an image of type %j with the extension %j', (type, ext) => {
    expect(imageExtension(type)).toBe(ext);
  });
});

// @vitest-environment jsdom
import { zipSync } from 'fflate';
import { describe, expect, it } from 'vitest';
import { runImport } from './importers';
import { importTestApp, outline } from './testApp';
import { bytesFile } from './fileSet';
import { imageExtension } from './word';

const enc = (s: string) => new TextEncoder().encode(s);
const NS = [
  'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"',
  'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"',
  'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"',
  'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"',
  'xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"',
].join(' ');

const text = (t: string, style?: string) => `<w:p>${style ? `<w:pPr><w:pStyle w:val="${style}"/></w:pPr>` : ''}<w:r><w:t>${t}</w:t></w:r></w:p>`;
const picture = (rel: string, descr: string | null) =>
  `<w:p><w:r><w:drawing><wp:inline><wp:docPr id="1" name="Picture"${descr === null ? '' : ` descr="${descr}"`}/><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic><pic:blipFill><a:blip r:embed="${rel}"/></pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>`;

/** A small .docx: paragraphs and images, each image a PNG part. */
function docx(body: string, images: number): Uint8Array {
  const rels = Array.from({ length: images }, (_, i) => `<Relationship Id="img${i + 1}" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="media/image${i + 1}.png"/>`).join('');
  const parts: Record<string, Uint8Array> = {
    '[Content_Types].xml': enc(
      '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Default Extension="png" ContentType="image/png"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>',
    ),
    '_rels/.rels': enc(
      '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>',
    ),
    'word/_rels/document.xml.rels': enc(`<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">${rels}</Relationships>`),
    'word/document.xml': enc(`<?xml version="1.0" encoding="UTF-8"?><w:document ${NS}><w:body>${body}</w:body></w:document>`),
  };
  for (let i = 1; i <= images; i++) parts[`word/media/image${i}.png`] = new Uint8Array([137, 80, 78, 71, i]);
  return zipSync(parts);
}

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

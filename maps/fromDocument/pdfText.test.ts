import { describe, expect, it } from 'vitest';
import type { BlockJson } from '../../editor/content/types';
import { bookmarkHeadings, cleanText, linesOfPage, pdfTitle, structureFromLines, type PdfLine, type PdfOutlineEntry } from './pdfText';

// Lines as the reader sees them: text, size, page, and optionally bold and left position.
const line = (text: string, size = 10, page = 1, extra: Partial<PdfLine> = {}): PdfLine => ({ text, size, bold: false, page, y: 0, x: 72, ...extra });
const noTitle = { title: 'file', fromMeta: false };
const withTitle = { title: 'Meta', fromMeta: true };
const shape = (blocks: readonly BlockJson[]) =>
  blocks.flatMap((b) =>
    b.type === 'heading' ? [`h${String(b.attrs?.level)} ${b.content?.[0]?.text}`] : b.type === 'bulletList' ? (b.content ?? []).map((i) => `- ${i.content?.[0]?.content?.[0]?.text}`) : [`p ${b.content?.[0]?.text}`],
  );

describe('cleaning text and choosing the title', () => {
  it.each([
    ['  Chapter   one  ', 'Chapter one'],
    ['Contents ........ 12', 'Contents'],
    ['Wait...', 'Wait'],
    ['A.. B', 'A.. B'],
  ])('%j cleans to %j', (raw, clean) => expect(cleanText(raw)).toBe(clean));

  it.each([
    ['Heart failure', 'x.pdf', 'Heart failure', true],
    ['Untitled document', 'notes.PDF', 'notes', false],
    ['Microsoft Word - a.docx', 'a.pdf', 'a', false],
    ['Document1', 'b.pdf', 'b', false],
    ['Documentation', 'c.pdf', 'Documentation', true],
    [undefined, 'plain', 'plain', false],
  ])('metadata %j with file %j gives %j', (meta, file, title, fromMeta) => expect(pdfTitle(meta, file)).toEqual({ title, fromMeta }));
});

describe('bookmarks', () => {
  const b = (title: string, ...items: PdfOutlineEntry[]): PdfOutlineEntry => ({ title, items });
  it('walks through a single top entry, descending below depths 1 to 3 only, skipping empty titles', () => {
    const read = bookmarkHeadings([b('Book', b('One', b('1.1', b('1.1.1', b('fourth', b('too deep'))))), b('  ', b('under empty')), b('Two'))]);
    expect(read.topTitle).toBe('Book');
    expect(shape(read.blocks)).toEqual(['h1 One', 'h2 1.1', 'h3 1.1.1', 'h4 fourth', 'h2 under empty', 'h1 Two']);
  });
  it('keeps several top entries as they are, at most 250', () => {
    expect(bookmarkHeadings([b('A'), b('B')]).topTitle).toBeNull();
    expect(bookmarkHeadings(Array.from({ length: 400 }, (_, i) => b(`m${i}`))).blocks).toHaveLength(250);
  });
});

describe('lines of a page', () => {
  it('joins items on one baseline, keeps the largest size, and is bold only while every inked item is', () => {
    const item = (str: string, y: number, size: number, fontName = 'f1', hasEOL = false) => ({ str, transform: [size, 0, 0, size, 72, y], fontName, hasEOL });
    const lines = linesOfPage(
      {
        items: [item('Big ', 700, 18, 'Helvetica-Bold'), item('title', 701, 16, 'Arial Black'), item('', 701, 0, 'f1', true), item('Body text', 680, 10), item(' ', 680, 10), item('more', 680, 10, 'f2', true), item('after break', 680, 10)],
      },
      3,
    );
    expect(lines.map((l) => [l.text, l.size, l.bold, l.page])).toEqual([
      ['Big title', 18, true, 3],
      ['Body text more', 10, false, 3],
      ['after break', 10, false, 3],
    ]);
  });
});

describe('structure from lines', () => {
  it.each<[string, PdfLine[], string[]]>([
    ['sizes rank the levels and a bold body-size line is a lower heading', [line('Big', 20), line('Medium', 14), line('Small bold', 10, 1, { bold: true }), line('Body text here.'), line('Body again.')], ['h1 Big', 'h2 Medium', 'h4 Small bold', 'p Body text here. Body again.']],
    ['a heading broken over two lines is joined', [line('A long heading', 16), line('that goes on', 16), line('Body text that carries the most characters of all.'), line('Second', 16)], ['h1 A long heading that goes on', 'p Body text that carries the most characters of all.', 'h1 Second']],
    ['bullets and numbers start items; a lower-case line continues one', [line('Top', 16), line('• first'), line('carried on'), line('2) second'), line('Back to text.'), line('Next', 16)], ['h1 Top', '- first carried on', '- second', 'p Back to text.', 'h1 Next']],
    ['indented runs are lists too', [line('Head', 16), line('Body line one.'), line('Body line two.'), line('indented a', 10, 1, { x: 100 }), line('indented b', 10, 1, { x: 100 }), line('H2', 16)], ['h1 Head', 'p Body line one. Body line two.', '- indented a', '- indented b', 'h1 H2']],
    ['lines ending in punctuation or only numbers are no headings', [line('Heading:', 16), line('1.2.3', 16), line('Real', 16), line('Body text that carries the most characters of all.'), line('Other', 16)], ['p Heading: 1.2.3', 'h1 Real', 'p Body text that carries the most characters of all.', 'h1 Other']],
  ])('%s', (_name, lines, expected) => {
    const read = structureFromLines(lines, 1, withTitle);
    expect(read.source).toBe('headings');
    expect(shape(read.blocks)).toEqual(expected);
  });

  it('ignores running headers and footers on more than three pages, and falls back to one heading per page', () => {
    const lines = [1, 2, 3, 4, 5, 6].flatMap((p) => [line('Company confidential', 10, p), line(`Page ${p} words`, 10, p)]);
    const read = structureFromLines(lines, 6, noTitle);
    expect(read.source).toBe('pages');
    expect(shape(read.blocks)).toEqual([1, 2, 3, 4, 5, 6].map((p) => `h1 p. ${p}: Page ${p} words`));
  });

  it('takes a lone level-1 first heading as the title when the metadata had none, with the paragraph after it', () => {
    const lines = [line('Report', 24), line('by someone.'), line('Part', 16), line('Text.'), line('Part two', 16)];
    const read = structureFromLines(lines, 1, noTitle);
    expect(read.title).toBe('Report');
    expect(shape(read.blocks)).toEqual(['h2 Part', 'p Text.', 'h2 Part two']);
    expect(structureFromLines(lines, 1, withTitle).title).toBe('Meta');
  });

  it('gives no blocks for no lines', () => {
    expect(structureFromLines([], 2, noTitle)).toEqual({ title: 'file', blocks: [], source: 'pages' });
  });
});

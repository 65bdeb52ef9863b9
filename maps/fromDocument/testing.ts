import { PDFDocument, PDFHexString, PDFName, PDFNumber, StandardFonts, type PDFDict, type PDFRef } from 'pdf-lib';

// PDF fixtures made on the spot for the reader's tests and journeys: pages of
// text at chosen sizes, bookmarks, a password, or a file that is no PDF at all.

export interface FixtureLine {
  readonly text: string;
  /** Type size; 11 when not given. */
  readonly size?: number;
  readonly bold?: boolean;
  /** Left position; 72 when not given. */
  readonly x?: number;
}

export interface FixtureBookmark {
  readonly title: string;
  readonly children?: readonly FixtureBookmark[];
}

export interface FixtureOptions {
  readonly title?: string;
  readonly bookmarks?: readonly FixtureBookmark[];
  /** A standard security handler whose user password is not empty. */
  readonly password?: boolean;
}

/** A PDF with one page per list of lines, written top down. */
export async function makePdf(pages: readonly (readonly FixtureLine[])[], options: FixtureOptions = {}): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  const regular = await doc.embedFont(StandardFonts.Helvetica);
  const bold = await doc.embedFont(StandardFonts.HelveticaBold);
  if (options.title !== undefined) doc.setTitle(options.title);
  for (const lines of pages) {
    const page = doc.addPage([612, 792]);
    let y = 740;
    for (const line of lines) {
      const size = line.size ?? 11;
      y -= size * 1.6;
      page.drawText(line.text, { x: line.x ?? 72, y, size, font: line.bold ? bold : regular });
    }
  }
  if (options.bookmarks?.length) addBookmarks(doc, options.bookmarks);
  if (options.password) {
    const junk = PDFHexString.of('5a'.repeat(32));
    doc.context.trailerInfo.Encrypt = doc.context.register(doc.context.obj({ Filter: 'Standard', V: 1, R: 2, O: junk, U: junk, P: -4 }));
    doc.context.trailerInfo.ID = doc.context.obj([PDFHexString.of('00'.repeat(16)), PDFHexString.of('00'.repeat(16))]);
  }
  return doc.save({ useObjectStreams: false });
}

function addBookmarks(doc: PDFDocument, bookmarks: readonly FixtureBookmark[]): void {
  const context = doc.context;
  const firstPage = doc.getPage(0).ref;
  const level = (items: readonly FixtureBookmark[], parent: PDFRef): { first: PDFRef; last: PDFRef; count: number } => {
    const refs = items.map(() => context.nextRef());
    let count = 0;
    items.forEach((item, i) => {
      const dict: PDFDict = context.obj({}) as PDFDict;
      dict.set(PDFName.of('Title'), PDFHexString.fromText(item.title));
      dict.set(PDFName.of('Parent'), parent);
      dict.set(PDFName.of('Dest'), context.obj([firstPage, 'XYZ', null, null, null]));
      if (i > 0) dict.set(PDFName.of('Prev'), refs[i - 1]);
      if (i < items.length - 1) dict.set(PDFName.of('Next'), refs[i + 1]);
      if (item.children?.length) {
        const inner = level(item.children, refs[i]);
        dict.set(PDFName.of('First'), inner.first);
        dict.set(PDFName.of('Last'), inner.last);
        dict.set(PDFName.of('Count'), PDFNumber.of(inner.count));
        count += inner.count;
      }
      context.assign(refs[i], dict);
      count += 1;
    });
    return { first: refs[0], last: refs[refs.length - 1], count };
  };
  const root = context.nextRef();
  const top = level(bookmarks, root);
  context.assign(root, context.obj({ Type: 'Outlines', First: top.first, Last: top.last, Count: top.count }));
  doc.catalog.set(PDFName.of('Outlines'), root);
}

/** A small report: a title line, two chapters with sections, lists and body text, on two pages. */
export const REPORT_PAGES: readonly (readonly FixtureLine[])[] = [
  [
    { text: 'Field report', size: 28 },
    { text: 'Soil and water', size: 20 },
    { text: 'The soil was sampled at four sites along the river.' },
    { text: 'Samples', size: 15 },
    { text: '• Clay near the bank' },
    { text: '• Sand further out' },
  ],
  [
    { text: 'Plants and animals', size: 20 },
    { text: 'Birds', size: 15 },
    { text: 'Herons were seen at dawn on every visit.' },
    { text: 'Insects', size: 15 },
  ],
];

/** The same report's bookmarks. */
export const REPORT_BOOKMARKS: readonly FixtureBookmark[] = [
  { title: 'Soil and water', children: [{ title: 'Samples' }] },
  { title: 'Plants and animals', children: [{ title: 'Birds' }, { title: 'Insects' }] },
];

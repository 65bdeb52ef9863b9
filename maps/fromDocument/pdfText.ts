import type { BlockJson } from '../../editor/content/types';

// A PDF's structure from what pdf.js reads: its title, its bookmarks, and,
// without bookmarks, headings found by type size among its lines of text.
// Pure functions over plain data, so every rule can be tested without a PDF.

export type PdfSource = 'bookmarks' | 'headings' | 'pages';

/** One text run as pdf.js gives it. */
export interface PdfTextItem {
  readonly str: string;
  /** The text matrix: [a, b, c, d, x, y]. */
  readonly transform: readonly number[];
  readonly fontName?: string;
  readonly hasEOL?: boolean;
}

export interface PdfPageText {
  readonly items: readonly PdfTextItem[];
  readonly styles?: Readonly<Record<string, { readonly fontFamily?: string }>>;
}

export interface PdfOutlineEntry {
  readonly title: string;
  readonly items: readonly PdfOutlineEntry[];
}

/** A line of text on a page. */
export interface PdfLine {
  readonly text: string;
  readonly size: number;
  readonly bold: boolean;
  readonly page: number;
  readonly y: number;
  readonly x: number;
}

export const TEXT_PAGE_LIMIT = 80;
const BOOKMARK_LIMIT = 250;
const TITLE_MAX = 140;

/** White space collapsed, a trailing leader of three or more dots (with its page number) removed, trimmed. */
export function cleanText(text: string): string {
  return text
    .replace(/\s+/g, ' ')
    .replace(/\s*\.{3,}\s*\d*\s*$/, '')
    .trim();
}

/** The document's title: its metadata title when it means something, else the file name without ".pdf". */
export function pdfTitle(metaTitle: unknown, fileName: string): { title: string; fromMeta: boolean } {
  const meta = typeof metaTitle === 'string' ? cleanText(metaTitle) : '';
  if (meta && !/^(untitled|microsoft word|document\s*\d)/i.test(meta)) return { title: meta.slice(0, TITLE_MAX), fromMeta: true };
  return { title: cleanText(fileName.replace(/\.pdf$/i, '')).slice(0, TITLE_MAX), fromMeta: false };
}

const headingBlock = (level: number, text: string): BlockJson => ({ type: 'heading', attrs: { level }, content: [{ type: 'text', text }] });
const paragraphBlock = (text: string): BlockJson => ({ type: 'paragraph', content: [{ type: 'text', text }] });

/**
 * Headings from the bookmarks (through the single top entry's children when
 * there is one such entry), level by depth, at most 250, three levels deep.
 */
export function bookmarkHeadings(outline: readonly PdfOutlineEntry[] | null | undefined): { blocks: BlockJson[]; topTitle: string | null } {
  if (!outline || outline.length === 0) return { blocks: [], topTitle: null };
  const single = outline.length === 1 && (outline[0].items?.length ?? 0) > 0;
  const start = single ? outline[0].items : outline;
  const blocks: BlockJson[] = [];
  const walk = (entries: readonly PdfOutlineEntry[], depth: number) => {
    for (const entry of entries) {
      if (blocks.length >= BOOKMARK_LIMIT) return;
      const title = cleanText(typeof entry.title === 'string' ? entry.title : '');
      if (title) blocks.push(headingBlock(Math.min(depth, 6), title));
      if (depth < 4 && Array.isArray(entry.items)) walk(entry.items, depth + 1);
    }
  };
  walk(start, 1);
  const topTitle = single ? cleanText(outline[0].title ?? '').slice(0, TITLE_MAX) || null : null;
  return { blocks, topTitle };
}

const BOLD = /bold|black|heavy|semibold/i;
const round1 = (n: number) => Math.round(n * 10) / 10;

/** The lines of one page: items on one baseline joined, each line with its largest size. */
export function linesOfPage(page: PdfPageText, pageNumber: number): PdfLine[] {
  const lines: PdfLine[] = [];
  let cur: { text: string; size: number; bold: boolean; inked: boolean; y: number; x: number } | null = null;
  let ended = false;
  const push = () => {
    if (!cur) return;
    const text = cleanText(cur.text);
    if (text) lines.push({ text, size: cur.size, bold: cur.inked && cur.bold, page: pageNumber, y: cur.y, x: cur.x });
  };
  for (const item of page.items) {
    const t = item.transform;
    if (typeof item.str !== 'string' || !Array.isArray(t) || t.length < 6) continue;
    const size = round1(Math.hypot(Number(t[2]) || 0, Number(t[3]) || 0));
    const y = Number(t[5]) || 0;
    const x = Number(t[4]) || 0;
    const name = `${item.fontName ?? ''} ${(item.fontName && page.styles?.[item.fontName]?.fontFamily) || ''}`;
    const blank = item.str.trim() === '';
    if (cur && !ended && Math.abs(y - cur.y) < Math.max(2, 0.4 * size)) {
      cur.text += item.str;
      if (!blank) {
        cur.size = Math.max(cur.size, size);
        cur.bold = cur.bold && BOLD.test(name);
        cur.inked = true;
      }
    } else {
      push();
      cur = { text: item.str, size: blank ? 0 : size, bold: blank || BOLD.test(name), inked: !blank, y, x };
    }
    ended = !!item.hasEOL;
  }
  push();
  return lines;
}

const LIST_START = /^\s*(?:[•·▪◦‣∙●○■□–-]|\(?\d{1,2}[.)]|\(?[a-z][.)])\s/;
const ONLY_PUNCTUATION = /^[\d\s.,:;/()-]*$/;

/** The size that carries the most characters (the first such on a tie). */
function mostCharacters<K>(entries: Iterable<[K, number]>): K | undefined {
  const totals = new Map<K, number>();
  for (const [k, n] of entries) totals.set(k, (totals.get(k) ?? 0) + n);
  let best: K | undefined;
  let bestN = -1;
  for (const [k, n] of totals) if (n > bestN) [best, bestN] = [k, n];
  return best;
}

export interface PdfStructure {
  readonly title: string;
  readonly blocks: BlockJson[];
  readonly source: PdfSource;
}

/**
 * Headings, lists and paragraphs from the lines of the pages read: headings by
 * type size (or bold), running headers and footers ignored, list items by
 * their bullets or their indent; without two headings, one heading per page.
 */
export function structureFromLines(all: readonly PdfLine[], pagesRead: number, title: { title: string; fromMeta: boolean }): PdfStructure {
  if (all.length === 0) return { title: title.title, blocks: [], source: 'pages' };
  const body = mostCharacters(all.map((l) => [l.size, l.text.length] as [number, number])) ?? 0;
  const counts = new Map<string, number>();
  for (const l of all) counts.set(l.text.toLowerCase(), (counts.get(l.text.toLowerCase()) ?? 0) + 1);
  const repeatAt = Math.max(3, pagesRead / 3);
  const lines = pagesRead > 3 ? all.filter((l) => (counts.get(l.text.toLowerCase()) ?? 0) < repeatAt) : [...all];

  const candidate = (l: PdfLine) =>
    l.text.length >= 2 &&
    l.text.length <= 90 &&
    !ONLY_PUNCTUATION.test(l.text) &&
    !/[.,;:]$/.test(l.text) &&
    !LIST_START.test(l.text) &&
    (l.size >= 1.15 * body || (l.bold && l.size >= 0.95 * body && l.text.length <= 60));
  const isCandidate = lines.map(candidate);
  const sizes = [...new Set(lines.filter((_, i) => isCandidate[i]).map((l) => l.size))].sort((a, b) => b - a);
  const levelOf = (size: number) => Math.min(sizes.indexOf(size) + 1, 3) + (size < 1.15 * body ? 1 : 0);

  const bodyLike = (l: PdfLine) => Math.abs(l.size - body) <= 1;
  const indent = mostCharacters(lines.filter(bodyLike).map((l) => [Math.round(l.x), l.text.length] as [number, number])) ?? 0;
  const indented = lines.map((l) => bodyLike(l) && l.x > indent + 8 && l.text.length <= 160);
  const isItem = lines.map((l, i) => LIST_START.test(l.text) || (indented[i] && (indented[i - 1] === true || indented[i + 1] === true)));

  const blocks: BlockJson[] = [];
  let items: string[] = [];
  let text = '';
  type LastHeading = { block: BlockJson; size: number; page: number; text: string; index: number };
  const heading: { last: LastHeading | null } = { last: null };
  const flush = () => {
    if (items.length > 0) blocks.push({ type: 'bulletList', content: items.map((t) => ({ type: 'listItem', content: [paragraphBlock(t)] })) });
    if (text) blocks.push(paragraphBlock(text.slice(0, 600)));
    items = [];
    text = '';
  };
  for (let i = 0; i < lines.length; i++) {
    const l = lines[i];
    if (isCandidate[i] && sizes.length > 0) {
      const prev = heading.last;
      const joined: string = prev ? `${prev.text} ${l.text}` : '';
      if (prev && prev.index === i - 1 && prev.size === l.size && prev.page === l.page && blocks[blocks.length - 1] === prev.block && !items.length && !text && joined.length < 120) {
        const block = headingBlock(levelOf(l.size), joined);
        blocks[blocks.length - 1] = block;
        heading.last = { block, size: l.size, page: l.page, text: joined, index: i };
      } else {
        flush();
        const block = headingBlock(levelOf(l.size), l.text);
        blocks.push(block);
        heading.last = { block, size: l.size, page: l.page, text: l.text, index: i };
      }
    } else if (isItem[i]) {
      if (text) {
        blocks.push(paragraphBlock(text.slice(0, 600)));
        text = '';
      }
      items.push(l.text.replace(LIST_START, '').trim().slice(0, 200));
    } else if (items.length > 0 && /^[a-z(]/.test(l.text)) {
      items[items.length - 1] = `${items[items.length - 1]} ${l.text}`.slice(0, 200);
    } else {
      if (items.length > 0) {
        blocks.push({ type: 'bulletList', content: items.map((t) => ({ type: 'listItem', content: [paragraphBlock(t)] })) });
        items = [];
      }
      text = text ? `${text} ${l.text}` : l.text;
    }
  }
  flush();

  const headings = blocks.filter((b) => b.type === 'heading');
  if (headings.length >= 2) {
    let docTitle = title.title;
    const first = headings[0];
    const level1 = headings.filter((h) => h.attrs?.level === 1);
    if (!title.fromMeta && first.attrs?.level === 1 && level1.length === 1) {
      docTitle = (first.content?.[0]?.text ?? '').slice(0, TITLE_MAX);
      const at = blocks.indexOf(first);
      blocks.splice(at, blocks[at + 1]?.type === 'paragraph' ? 2 : 1);
    }
    return { title: docTitle, blocks, source: 'headings' };
  }

  const pages: BlockJson[] = [];
  const seen = new Set<number>();
  for (const l of lines) {
    if (seen.has(l.page) || pages.length >= 40) continue;
    seen.add(l.page);
    pages.push(headingBlock(1, `p. ${l.page}: ${l.text.slice(0, 80)}`));
  }
  return { title: title.title, blocks: pages, source: 'pages' };
}

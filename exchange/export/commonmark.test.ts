// @vitest-environment jsdom
import { HtmlRenderer, Parser, type Node } from 'commonmark';
import { tests } from 'commonmark-spec';
import { EditorState } from 'prosemirror-state';
import { EditorView } from 'prosemirror-view';
import { afterAll, expect, it } from 'vitest';
import type { BlockJson } from '../../editor/content/types';
import { htmlToBlocks, looksLikeMarkdown, markdownToHtml } from '../../editor/paste/convert';
import { behaviourPlugin } from '../../editor/plugins/behaviour';
import { schema } from '../../editor/schema';
import { EMPTY_CONTEXT } from './context';
import { markdownBlocks } from './markdown';

// Each CommonMark example is imported and exported again; the reference
// renderings of the original and of the export must match, with every list
// made tight, soft line breaks rendered as spaces (the editor keeps a
// paragraph's lines as one line), no final line feed, and an emphasis or a
// strong emphasis inside another of its kind read as one: the editor's marks
// are a set (text is italic or it is not), so `*(*foo*)*` is italic "(foo)".
const parser = new Parser();
const renderer = new HtmlRenderer({ softbreak: ' ' });

function unwrapNode(node: Node): void {
  while (node.firstChild) node.insertBefore(node.firstChild);
  node.unlink();
}

function reference(markdown: string, oneMarkForNested = true): string {
  const root = parser.parse(markdown);
  const walker = root.walker();
  const nested: Node[] = [];
  for (let step = walker.next(); step; step = walker.next()) {
    const { node } = step;
    if (!step.entering) continue;
    if (node.type === 'list') node.listTight = true;
    if (oneMarkForNested && (node.type === 'emph' || node.type === 'strong')) {
      for (let up = node.parent; up; up = up.parent) {
        if (up.type === node.type) {
          nested.push(node);
          break;
        }
      }
    }
  }
  for (const node of nested) unwrapNode(node);
  return renderer.render(root).replace(/\n$/, '');
}

const importRoundTrip = (markdown: string) => markdownBlocks(htmlToBlocks(markdownToHtml(markdown)), EMPTY_CONTEXT);

// The same text pasted as plain text into an empty page, through the editor's own paste handling.
class PasteEvent extends Event {
  readonly clipboardData = null;
}
(globalThis as { ClipboardEvent?: unknown }).ClipboardEvent ??= PasteEvent;
function pasteRoundTrip(markdown: string): string {
  const view = new EditorView(document.createElement('div'), { state: EditorState.create({ schema, plugins: [behaviourPlugin()] }) });
  const clipboard = { getData: (type: string) => (type === 'text/plain' ? markdown : '') };
  view.pasteText(markdown, Object.assign(new PasteEvent('paste'), { clipboardData: clipboard }) as unknown as ClipboardEvent);
  const blocks = (view.state.doc.toJSON() as { content: BlockJson[] }).content.filter((b) => b.type !== 'paragraph' || (b.content ?? []).length > 0);
  view.destroy();
  return markdownBlocks(blocks, EMPTY_CONTEXT);
}

const range = (from: number, to: number) => Array.from({ length: to - from + 1 }, (_, i) => from + i);

// The examples that do not come back through import, each with why.
const EXPECTED_LOSSES: Record<string, readonly number[]> = {
  'raw HTML is not kept: blocks, tags and comments are removed or read as blocks': [
    ...range(148, 191), ...range(613, 617), 623, ...range(625, 631), 21, 31, 201, 308, 309, 344, 475, 476, 477, 494, 524, 536, 642, 643,
  ],
  'an image without its file is not kept (the importer reports it missing)': [...range(572, 589), 591, 517, 520, 531],
  'headings of levels 4 to 6 become paragraphs': [62, 72],
  'link addresses with schemes the editor refuses stay text': [596, 598, 599, 601],
  'the GFM reader links bare addresses and reads a few destinations differently': [491, 602, 608, 611, 612],
  'a link without text has nothing to hold it': [484, 487],
  'the GFM reader trims a link title\'s line feeds at its ends, and the editor reads line feeds written as references as spaces': [39, 196],
  'inline code takes no other mark': [478, 479, 516, 530],
};

// Run in parts, so a busy machine never meets the per-test time limit.
const PARTS = 4;
const failed: number[] = [];
const pasteFailed: number[] = [];
// Counted with an emphasis inside another of its kind kept apart, for the record.
let strictlyKept = 0;
// Examples the paste takes as plain text, since they do not look like Markdown.
const pastedAsText = new Set<number>();
const parts = Array.from({ length: PARTS }, (_, i) => [i + 1, tests.filter((_, n) => n % PARTS === i)] as const);

it.each(parts)('CommonMark examples, part %i, go through import and export, and through paste and export', (_part, examples) => {
  for (const example of examples) {
    // The examples write tabs as arrows.
    const markdown = example.markdown.replace(/→/g, '\t');
    const want = reference(markdown);
    const exported = importRoundTrip(markdown);
    if (reference(exported) !== want) failed.push(example.number);
    if (reference(exported, false) === reference(markdown, false)) strictlyKept++;
    if (!looksLikeMarkdown(markdown)) pastedAsText.add(example.number);
    if (reference(pasteRoundTrip(markdown)) !== want) pasteFailed.push(example.number);
  }
});

it('CommonMark examples survive import and export, but for the losses listed', () => {
  expect(tests).toHaveLength(652);
  const expected = Object.values(EXPECTED_LOSSES).flat();
  expect(new Set(expected).size).toBe(expected.length);
  expect([...failed].sort((a, b) => a - b)).toEqual([...expected].sort((a, b) => a - b));
});

it('CommonMark examples pasted as Markdown text come back no worse than measured', () => {
  // Pasting differs from importing where a text does not look like Markdown and is pasted as lines of text.
  expect(652 - pasteFailed.length).toBeGreaterThanOrEqual(263);
});

afterAll(() => {
  const asText = pasteFailed.filter((n) => pastedAsText.has(n)).length;
  const otherwise = pasteFailed.filter((n) => !pastedAsText.has(n) && !failed.includes(n)).sort((a, b) => a - b);
  console.info(
    `[commonmark] import and export: ${652 - failed.length} of 652 come back (${strictlyKept} with nested emphasis told apart); ` +
      `paste and export: ${652 - pasteFailed.length} of 652 (${asText} of the others do not look like Markdown and paste as text; ` +
      `${otherwise.length} that import keeps are lost by paste alone${otherwise.length ? `: ${otherwise.join(', ')}` : ''})`,
  );
});

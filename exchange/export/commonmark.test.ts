// @vitest-environment jsdom
import { HtmlRenderer, Parser } from 'commonmark';
import { tests } from 'commonmark-spec';
import { expect, it } from 'vitest';
import { htmlToBlocks, markdownToHtml } from '../../editor/paste/convert';
import { EMPTY_CONTEXT } from './context';
import { markdownBlocks } from './markdown';

// Each CommonMark example is imported and exported again; the reference
// renderings of the original and of the export must match, with every list
// made tight, soft line breaks rendered as spaces (the editor keeps a
// paragraph's lines as one line) and no final line feed.
const parser = new Parser();
const renderer = new HtmlRenderer({ softbreak: ' ' });

function reference(markdown: string): string {
  const root = parser.parse(markdown);
  const walker = root.walker();
  for (let step = walker.next(); step; step = walker.next()) if (step.entering && step.node.type === 'list') step.node.listTight = true;
  return renderer.render(root).replace(/\n$/, '');
}

const roundTrip = (markdown: string) => markdownBlocks(htmlToBlocks(markdownToHtml(markdown)), EMPTY_CONTEXT);

const range = (from: number, to: number) => Array.from({ length: to - from + 1 }, (_, i) => from + i);

// The examples that do not come back, each with why.
const EXPECTED_LOSSES: Record<string, readonly number[]> = {
  'raw HTML is not kept: blocks, tags and comments are removed or read as blocks': [
    ...range(148, 191), ...range(613, 617), 623, ...range(625, 631), 21, 31, 201, 308, 309, 344, 475, 476, 477, 494, 524, 536, 642, 643,
  ],
  'an image without its file is not kept (the importer reports it missing)': [...range(572, 589), 591, 517, 520, 531],
  'headings of levels 4 to 6 become paragraphs': [62, 72],
  'link addresses with schemes the editor refuses stay text': [596, 598, 599, 601],
  'the GFM reader links bare addresses and reads a few destinations differently': [491, 602, 608, 611, 612],
  'a link without text has nothing to hold it': [484, 487],
  'the editor collapses white space in text and inline code': [13, 39, 40, 138, 196, 304, 331, 332, 334, 335, 336, 337, 640, 652],
  'a mark inside the same mark is one mark': [369, 373, 389, 407, 408, 409, 417, 418, 419, 425, 426, 427, 432, 461, 463, 464, 465, 466, 468],
  'inline code takes no other mark': [478, 479, 516, 530],
};

// Run in parts, so a busy machine never meets the per-test time limit.
const PARTS = 4;
const failed: number[] = [];
const parts = Array.from({ length: PARTS }, (_, i) => [i + 1, tests.filter((_, n) => n % PARTS === i)] as const);

it.each(parts)('CommonMark examples, part %i, go through import and export', (_part, examples) => {
  for (const example of examples) {
    // The examples write tabs as arrows.
    const markdown = example.markdown.replace(/→/g, '\t');
    if (reference(roundTrip(markdown)) !== reference(markdown)) failed.push(example.number);
  }
});

it('CommonMark examples survive import and export, but for the losses listed', () => {
  expect(tests).toHaveLength(652);
  const expected = Object.values(EXPECTED_LOSSES).flat();
  expect(new Set(expected).size).toBe(expected.length);
  expect([...failed].sort((a, b) => a - b)).toEqual([...expected].sort((a, b) => a - b));
  expect(652 - failed.length).toBeGreaterThanOrEqual(509);
});

import { describe, expect, it } from 'vitest';
import type { BlockJson } from '../../editor/content/types';
import { blockText, ideasFromBlocks, MAX_BLOCK_IDEAS } from './blockIdeas';

// Tiny block builders, so each case reads as the page it stands for.
const t = (text: string, marks?: BlockJson['marks']): BlockJson => ({ type: 'text', text, ...(marks ? { marks } : {}) });
const p = (...runs: (string | BlockJson)[]): BlockJson => ({ type: 'paragraph', content: runs.map((r) => (typeof r === 'string' ? t(r) : r)) });
const h = (level: number | undefined, text: string): BlockJson => ({ type: 'heading', ...(level ? { attrs: { level } } : {}), content: text ? [t(text)] : [] });
const li = (text: string, ...nested: BlockJson[]): BlockJson => ({ type: 'listItem', content: [...(text ? [p(text)] : []), ...nested] });
const ul = (...items: BlockJson[]): BlockJson => ({ type: 'bulletList', content: items });
const tasks = (...items: string[]): BlockJson => ({ type: 'taskList', content: items.map((i) => ({ type: 'taskItem', attrs: { checked: false }, content: [p(i)] })) });

let n = 0;
const key = () => `i${++n}`;
/** Each idea as "title < parent title" ("root" for the root), with ": description" when it has one. */
function outline(blocks: BlockJson[]): string[] {
  n = 0;
  const ideas = ideasFromBlocks(blocks, 'root', key);
  const title = new Map(ideas.map((i) => [i.key, i.title]));
  return ideas.map((i) => {
    const parent = 'proposed' in i.parent ? (title.get(i.parent.proposed) ?? i.parent.proposed) : '?';
    return `${i.title} < ${parent}${i.description ? `: ${i.description}` : ''}`;
  });
}

describe('ideas from a page’s blocks', () => {
  it.each<[string, BlockJson[], string[]]>([
    ['a heading, a list under it, and a deeper heading', [h(1, 'A'), ul(li('x'), li('y')), h(2, 'B')], ['A < root', 'x < A', 'y < A', 'B < A']],
    ['headings close their own level and deeper', [h(1, 'A'), h(2, 'A1'), h(3, 'A1a'), h(2, 'A2'), h(1, 'B')], ['A < root', 'A1 < A', 'A1a < A1', 'A2 < A', 'B < root']],
    ['a heading without a level is level 1; an empty one still closes', [h(2, 'Deep'), h(undefined, 'Top'), h(2, 'Under'), h(1, ''), ul(li('loose'))], ['Deep < root', 'Top < root', 'Under < Top', 'loose < root']],
    ['nested lists hang under their item, or its parent when the item is empty', [ul(li('a', ul(li('b', ul(li('c'))))), li('', ul(li('d'))))], ['a < root', 'b < a', 'c < b', 'd < root']],
    ['a paragraph describes the last idea once', [h(1, 'A'), p('First ', t('words', [{ type: 'bold' }])), p('Second')], ['A < root: First words']],
    ['quotes and callouts describe too; text before any idea is dropped', [p('Intro'), h(1, 'A'), { type: 'callout', content: [p('Note')] }], ['A < root: Note']],
    ['to-do lists and columns are walked', [{ type: 'columns', content: [{ type: 'column', content: [h(1, 'Left'), tasks('do this')] }, { type: 'column', content: [h(1, 'Right')] }] }], ['Left < root', 'do this < Left', 'Right < root']],
    ['a toggle heading is a heading with its body walked', [{ type: 'details', attrs: { level: 1 }, content: [{ type: 'detailsSummary', content: [t('Fold')] }, { type: 'detailsContent', content: [ul(li('inside'))] }] }], ['Fold < root', 'inside < Fold']],
    ['a plain toggle is walked through', [{ type: 'details', attrs: { level: 0 }, content: [{ type: 'detailsSummary', content: [t('Summary')] }, { type: 'detailsContent', content: [h(2, 'Inner')] }] }], ['Inner < root']],
  ])('%s', (_name, blocks, expected) => {
    expect(outline(blocks)).toEqual(expected);
  });

  it('cuts titles to 140 and descriptions to 280 characters, and stops at 300 ideas', () => {
    const long = 'x'.repeat(500);
    const [idea] = ideasFromBlocks([h(1, long), p(long)], 'root', key);
    expect([idea.title.length, idea.description?.length]).toEqual([140, 280]);
    const many = ideasFromBlocks([ul(...Array.from({ length: 5000 }, (_, i) => li(`item ${i}`)))], 'root', key);
    expect(many).toHaveLength(MAX_BLOCK_IDEAS);
  });

  it('reads a block’s text from its runs, mentions and children', () => {
    expect(blockText(p('a', t('b'), { type: 'mention', attrs: { label: 'Page' } }))).toBe('abPage');
    expect(blockText({ type: 'listItem', content: [p('one'), p('two')] })).toBe('one two');
    expect(blockText(p('  spaced  '))).toBe('spaced');
  });
});

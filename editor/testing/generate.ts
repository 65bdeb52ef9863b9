import type { BlockJson } from '../content/types';
import { ID_LENGTH } from '../../core/shared/newId';
import { ID_TYPES } from '../schema/attrs';

// A deterministic page of mixed blocks for benchmarks and large-content tests.

const WORDS = 'the quick brown fox jumps over lazy dogs while seven wizards quietly hex a jovial vexed pilot'.split(' ');

function sentence(seed: number, words = 12): string {
  const out: string[] = [];
  for (let i = 0; i < words; i++) out.push(WORDS[(seed * 7 + i * 13) % WORDS.length]);
  return out.join(' ');
}

const text = (t: string): BlockJson => ({ type: 'text', text: t });
const para = (t: string): BlockJson => ({ type: 'paragraph', content: [text(t)] });

/** About `count` top-level blocks: paragraphs, headings, lists, to-dos and code. */
export function generatedPage(count: number): BlockJson[] {
  const blocks: BlockJson[] = [];
  for (let i = 0; i < count; i++) {
    switch (i % 10) {
      case 0:
        blocks.push({ type: 'heading', attrs: { level: 1 + (i % 3) }, content: [text(sentence(i, 4))] });
        break;
      case 3:
        blocks.push({ type: 'bulletList', content: [{ type: 'listItem', content: [para(sentence(i, 6))] }, { type: 'listItem', content: [para(sentence(i + 1, 5))] }] });
        break;
      case 5:
        blocks.push({ type: 'taskList', content: [{ type: 'taskItem', attrs: { checked: i % 20 === 5 }, content: [para(sentence(i, 7))] }] });
        break;
      case 7:
        blocks.push({ type: 'codeBlock', attrs: { language: 'ts' }, content: [text(`const v${i} = ${i};\nconsole.log(v${i});`)] });
        break;
      case 8:
        blocks.push({ type: 'orderedList', content: [{ type: 'listItem', content: [para(sentence(i, 8))] }] });
        break;
      default:
        blocks.push({
          type: 'paragraph',
          content: [text(`${sentence(i, 10)} `), { type: 'text', text: 'bold words', marks: [{ type: 'bold' }] }, text(` ${sentence(i + 3, 6)}.`)],
        });
    }
  }
  return blocks;
}

/**
 * The blocks as the editor stores them: every block that carries an id has one
 * (deterministic, of the usual length), as a page keeps after its first edit.
 */
export function withBlockIds(blocks: readonly BlockJson[], prefix = 'g'): BlockJson[] {
  let n = 0;
  const visit = (block: BlockJson): BlockJson => {
    const content = block.content?.map(visit);
    const out: BlockJson = { ...block, ...(content ? { content } : {}) };
    if (ID_TYPES.includes(block.type)) out.attrs = { ...block.attrs, id: `${prefix}${String(n++).padStart(ID_LENGTH.block - prefix.length, '0')}` };
    return out;
  };
  return blocks.map(visit);
}

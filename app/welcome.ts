import type { BlockJson } from '../editor/content/types';

const text = (value: string): BlockJson => ({ type: 'text', text: value });
const code = (value: string): BlockJson => ({ type: 'text', text: value, marks: [{ type: 'code' }] });
const paragraph = (...runs: (BlockJson | string)[]): BlockJson => {
  const content = runs.map((r) => (typeof r === 'string' ? text(r) : r));
  return content.length ? { type: 'paragraph', content } : { type: 'paragraph' };
};
const heading = (value: string): BlockJson => ({ type: 'heading', attrs: { level: 2 }, content: [text(value)] });
const task = (checked: boolean, value: string): BlockJson => ({ type: 'taskItem', attrs: { checked }, content: [paragraph(value)] });
const bullet = (...runs: (BlockJson | string)[]): BlockJson => ({ type: 'listItem', content: [paragraph(...runs)] });

/** The one paragraph of the first-run nested page. */
export const NESTED_PAGE_BLOCKS: readonly BlockJson[] = Object.freeze([
  paragraph('Pages can hold other pages, as deep as you like.'),
]);

/** The content of "Getting started", with its page block pointing at the nested page. */
export function welcomeBlocks(nestedPageId: string): BlockJson[] {
  return [
    paragraph('Welcome to Tesk! This is your workspace. Everything is saved on this device as you type, and works offline.'),
    heading('The basics'),
    {
      type: 'taskList',
      content: [
        task(true, 'Open this page'),
        task(false, "Type '/' on a new line to see every block you can add"),
        task(false, 'Select some text to format it, colour it or turn it into a link'),
        task(false, 'Hover a block and drag ⋮⋮ to move it; drop it on the right edge of another block to make columns'),
        task(false, 'Type @ to mention a page, a person or a date with a reminder'),
      ],
    },
    heading('Markdown shortcuts'),
    {
      type: 'bulletList',
      content: [
        bullet(code('#'), ' ', code('##'), ' ', code('###'), ' headings'),
        bullet(code('-'), ' bulleted list, ', code('1.'), ' numbered list, ', code('[]'), ' to-do'),
        bullet(code('>'), ' toggle, ', code('"'), ' quote, ', code('```'), ' code, ', code('---'), ' divider'),
        bullet(code('**bold**'), ', ', code('*italic*'), ', ', code('`code`'), ', ', code('~~strike~~')),
      ],
    },
    {
      type: 'callout',
      attrs: { icon: '💡', blockColor: 'gray_background' },
      content: [paragraph('Press ', code('Ctrl/⌘ + /'), ' on any block for its menu, or ', code('?'), ' in the bottom-left corner for all shortcuts.')],
    },
    { type: 'pageBlock', attrs: { pageId: nestedPageId, kind: 'child' } },
    paragraph(),
  ];
}

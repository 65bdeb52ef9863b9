import type { BlockJson } from '../../editor/content/types';
import type { ProposedNode } from '../suggest/proposal';

// A workspace page (or a PDF read into blocks) as a tree of ideas: headings
// nest by level, list items hang under the heading above them, and the first
// paragraph after an idea becomes its description.

export const MAX_BLOCK_IDEAS = 300;
const TITLE_MAX = 140;
const DESCRIPTION_MAX = 280;

const INLINE_PARENTS = new Set(['paragraph', 'heading', 'detailsSummary', 'codeBlock']);
const WALKED = new Set(['columns', 'column', 'details', 'toggle', 'detailsContent']);

/** A block's text: its own, else its children's (run together inside a paragraph, spaced elsewhere), trimmed. */
export function blockText(block: BlockJson): string {
  if (typeof block.text === 'string' && block.text) return block.text.trim();
  if (block.type === 'mention' && typeof block.attrs?.label === 'string') return block.attrs.label;
  if (block.type === 'hardBreak') return ' ';
  const children = block.content ?? [];
  const sep = INLINE_PARENTS.has(block.type) ? '' : ' ';
  return children
    .map((c) => (c.type === 'text' ? (c.text ?? '') : blockText(c)))
    .filter((t) => t !== '')
    .join(sep)
    .replace(/\s+/g, ' ')
    .trim();
}

const isList = (type: string) => type.endsWith('List') || type === 'taskList';

/** A heading's level: its attribute, 1 when absent. */
function levelOf(block: BlockJson): number {
  const level = Number(block.attrs?.level);
  return Number.isFinite(level) && level >= 1 ? Math.floor(level) : 1;
}

/**
 * The ideas under a root idea (key `rootKey`), at most 300, in document order;
 * `key` names each new idea.
 */
export function ideasFromBlocks(blocks: readonly BlockJson[], rootKey: string, key: () => string): ProposedNode[] {
  const out: { key: string; title: string; parent: string; description?: string }[] = [];
  const stack: { level: number; key: string }[] = [];
  let last: (typeof out)[number] | null = null;
  const full = () => out.length >= MAX_BLOCK_IDEAS;

  const add = (title: string, parent: string) => {
    const idea = { key: key(), title: title.slice(0, TITLE_MAX), parent };
    out.push(idea);
    last = idea;
    return idea;
  };
  const headingParent = () => (stack.length > 0 ? stack[stack.length - 1].key : rootKey);

  const heading = (level: number, text: string) => {
    while (stack.length > 0 && stack[stack.length - 1].level >= level) stack.pop();
    if (!text) return;
    const idea = add(text, headingParent());
    stack.push({ level, key: idea.key });
  };

  const list = (block: BlockJson, parent: string) => {
    for (const item of block.content ?? []) {
      if (full()) return;
      const text = (item.content ?? [])
        .filter((c) => c.type === 'paragraph' || c.type === 'heading')
        .map(blockText)
        .filter(Boolean)
        .join(' ');
      const idea = text ? add(text, parent) : null;
      for (const inner of item.content ?? []) if (isList(inner.type)) list(inner, idea?.key ?? parent);
    }
  };

  const walk = (list_: readonly BlockJson[]) => {
    for (const block of list_) {
      if (full()) return;
      const type = block.type;
      if (type === 'heading') heading(levelOf(block), blockText(block));
      else if (type === 'toggleHeading') {
        const [head, ...body] = block.content ?? [];
        heading(levelOf(block), head ? blockText(head) : '');
        walk(body);
      } else if (type === 'details' && Number(block.attrs?.level) >= 1) {
        // A toggle heading: its summary is the heading line, its content the body.
        const summary = (block.content ?? []).find((c) => c.type === 'detailsSummary');
        heading(levelOf(block), summary ? blockText(summary) : '');
        walk((block.content ?? []).filter((c) => c.type !== 'detailsSummary'));
      } else if (isList(type)) list(block, headingParent());
      else if (type === 'paragraph' || type === 'quote' || type === 'callout') {
        const text = blockText(block);
        const target = last as (typeof out)[number] | null;
        if (text && target && !target.description) target.description = text.slice(0, DESCRIPTION_MAX);
      } else if (WALKED.has(type)) walk(block.content ?? []);
    }
  };
  walk(blocks);
  return out.map((i) => ({ key: i.key, title: i.title, parent: { proposed: i.parent }, ...(i.description ? { description: i.description } : {}) }));
}

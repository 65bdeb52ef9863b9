// Small builders of block JSON, so a template's content reads like the page it makes.
import { newId, ID_LENGTH } from '../../core/shared/newId';
import type { BlockJson } from '../../editor/content/types';

/** A run of a paragraph: plain text, or an inline node (a marked text, a mention). */
export type Run = string | BlockJson;

const text = (value: string): BlockJson => ({ type: 'text', text: value });

/** Text in bold. */
export function bold(value: string): BlockJson {
  return { type: 'text', text: value, marks: [{ type: 'bold' }] };
}

/** A mention of a page, with a fresh mention id of its own. */
export function pageMention(page: { readonly id: string; readonly title: string }): BlockJson {
  return {
    type: 'mention',
    attrs: { kind: 'page', id: page.id, label: page.title, mentionId: newId(ID_LENGTH.mention), hasTime: false, reminderAt: null },
  };
}

/** A paragraph of runs; empty texts are dropped, so no runs gives an empty paragraph. */
export function paragraph(...runs: Run[]): BlockJson {
  const content = runs.filter((r) => r !== '').map((r) => (typeof r === 'string' ? text(r) : r));
  return content.length > 0 ? { type: 'paragraph', content } : { type: 'paragraph' };
}

export function heading(level: 1 | 2 | 3, value: string): BlockJson {
  return value === '' ? { type: 'heading', attrs: { level } } : { type: 'heading', attrs: { level }, content: [text(value)] };
}

/** A bulleted list, one paragraph per item ("" for an empty item). */
export function bullets(...items: string[]): BlockJson {
  return { type: 'bulletList', content: items.map((item) => ({ type: 'listItem', content: [paragraph(item)] })) };
}

/** A to-do item; ticked only when told. */
export interface Todo {
  readonly text: string;
  readonly checked?: boolean;
}

/** A to-do list, one paragraph per item; a plain text is an unticked item. */
export function todos(...items: (string | Todo)[]): BlockJson {
  return {
    type: 'taskList',
    content: items.map((item) => {
      const { text: value, checked = false } = typeof item === 'string' ? { text: item } : item;
      return { type: 'taskItem', attrs: { checked }, content: [paragraph(value)] };
    }),
  };
}

/** A callout with an icon and one paragraph. */
export function callout(icon: string, ...runs: Run[]): BlockJson {
  return { type: 'callout', attrs: { icon }, content: [paragraph(...runs)] };
}

/** A toggle: its summary line, and its content (one empty paragraph when none). */
export function toggle(summary: string, ...content: BlockJson[]): BlockJson {
  return {
    type: 'details',
    content: [
      summary === '' ? { type: 'detailsSummary' } : { type: 'detailsSummary', content: [text(summary)] },
      { type: 'detailsContent', content: content.length > 0 ? content : [paragraph()] },
    ],
  };
}

export function divider(): BlockJson {
  return { type: 'horizontalRule' };
}

export function tableOfContents(): BlockJson {
  return { type: 'toc' };
}

/** A page block showing a sub-page. */
export function pageBlock(pageId: string): BlockJson {
  return { type: 'pageBlock', attrs: { pageId, kind: 'child' } };
}

/** Columns side by side, each holding its blocks. */
export function columns(...cols: BlockJson[][]): BlockJson {
  return { type: 'columnList', content: cols.map((content) => ({ type: 'column', content })) };
}

import type { DOMOutputSpec, NodeSpec } from 'prosemirror-model';
import { attrSpecs, parseData, parseShared, renderData, renderShared, sharedAttrs } from './attrs';

// The text blocks, lists, quotes, code, toggles and callouts.

function el(node: Node): HTMLElement {
  return node as HTMLElement;
}

const LIST_STYLE = /list-style(?:-type)?\s*:\s*([a-z-]+)/i;

function listType(ol: HTMLElement): string | null {
  const own = ol.getAttribute('type');
  if (own) return own;
  const style = LIST_STYLE.exec(ol.getAttribute('style') ?? '');
  if (style) return style[1];
  const first = ol.querySelector(':scope > li');
  const itemStyle = first ? LIST_STYLE.exec(first.getAttribute('style') ?? '') : null;
  return itemStyle ? itemStyle[1] : null;
}

function languageOf(pre: HTMLElement): string {
  const code = pre.querySelector('code');
  for (const candidate of [code, pre]) {
    if (!candidate) continue;
    for (const cls of Array.from(candidate.classList)) {
      if (cls.startsWith('language-') && cls.length > 'language-'.length) return cls.slice('language-'.length);
    }
  }
  return 'plaintext';
}

function clampLevel(raw: string | null): number {
  const n = Number(raw);
  return Number.isInteger(n) && n >= 0 && n <= 3 ? n : 0;
}

export const textNodes: Record<string, NodeSpec> = {
  doc: { content: 'block+' },
  paragraph: {
    group: 'block',
    content: 'inline*',
    attrs: sharedAttrs('paragraph'),
    parseDOM: [
      { tag: 'p', getAttrs: (n) => parseShared(el(n), 'paragraph') },
      // Only three heading levels exist; deeper ones read as text.
      { tag: 'h4', getAttrs: (n) => parseShared(el(n), 'paragraph') },
      { tag: 'h5', getAttrs: (n) => parseShared(el(n), 'paragraph') },
      { tag: 'h6', getAttrs: (n) => parseShared(el(n), 'paragraph') },
    ],
    toDOM: (node) => ['p', renderShared(node.attrs), 0],
  },
  heading: {
    group: 'block',
    content: 'inline*',
    defining: true,
    attrs: { level: { default: 1 }, ...sharedAttrs('heading') },
    parseDOM: [1, 2, 3].map((level) => ({
      tag: `h${level}`,
      getAttrs: (n: Node) => ({ level, ...parseShared(el(n), 'heading') }),
    })),
    toDOM: (node) => {
      const level = [1, 2, 3].includes(node.attrs.level as number) ? (node.attrs.level as number) : 1;
      return [`h${level}`, renderShared(node.attrs), 0];
    },
  },
  blockquote: {
    group: 'block',
    content: 'block+',
    defining: true,
    attrs: sharedAttrs('blockquote'),
    parseDOM: [{ tag: 'blockquote', getAttrs: (n) => parseShared(el(n), 'blockquote') }],
    toDOM: (node) => ['blockquote', renderShared(node.attrs), 0],
  },
  bulletList: {
    group: 'block list',
    content: 'listItem+',
    attrs: sharedAttrs('bulletList'),
    parseDOM: [{ tag: 'ul', getAttrs: (n) => parseShared(el(n), 'bulletList') }],
    toDOM: (node) => ['ul', renderShared(node.attrs), 0],
  },
  orderedList: {
    group: 'block list',
    content: 'listItem+',
    attrs: { start: { default: 1 }, type: { default: null }, ...sharedAttrs('orderedList') },
    parseDOM: [
      {
        tag: 'ol',
        getAttrs: (n) => {
          const start = el(n).hasAttribute('start') ? Number(el(n).getAttribute('start')) : 1;
          return {
            start: Number.isInteger(start) ? start : 1,
            type: listType(el(n)),
            ...parseShared(el(n), 'orderedList'),
          };
        },
      },
    ],
    toDOM: (node) => {
      const attrs: Record<string, string> = renderShared(node.attrs);
      if (node.attrs.start !== 1) attrs.start = String(node.attrs.start);
      if (node.attrs.type) attrs.type = String(node.attrs.type);
      return ['ol', attrs, 0];
    },
  },
  listItem: {
    content: 'paragraph block*',
    defining: true,
    attrs: sharedAttrs('listItem'),
    parseDOM: [{ tag: 'li', getAttrs: (n) => parseShared(el(n), 'listItem') }],
    toDOM: (node) => ['li', renderShared(node.attrs), 0],
  },
  taskList: {
    group: 'block list',
    content: 'taskItem+',
    attrs: sharedAttrs('taskList'),
    parseDOM: [{ tag: 'ul[data-type="taskList"]', priority: 60, getAttrs: (n) => parseShared(el(n), 'taskList') }],
    toDOM: (node) => ['ul', { 'data-type': 'taskList', ...renderShared(node.attrs) }, 0],
  },
  taskItem: {
    content: 'paragraph block*',
    defining: true,
    attrs: { checked: { default: false }, ...sharedAttrs('taskItem') },
    parseDOM: [
      {
        tag: 'li[data-type="taskItem"]',
        priority: 60,
        contentElement: (n) => el(n).querySelector(':scope > div') ?? el(n),
        getAttrs: (n) => {
          const raw = el(n).getAttribute('data-checked');
          return { checked: raw === '' || raw === 'true', ...parseShared(el(n), 'taskItem') };
        },
      },
    ],
    toDOM: (node) => {
      const checked = node.attrs.checked === true;
      const input: Record<string, string> = { type: 'checkbox' };
      if (checked) input.checked = 'checked';
      return [
        'li',
        { 'data-type': 'taskItem', 'data-checked': String(checked), ...renderShared(node.attrs) },
        ['label', { contenteditable: 'false' }, ['input', input], ['span']],
        ['div', 0],
      ];
    },
  },
  codeBlock: {
    group: 'block code',
    content: 'text*',
    marks: '',
    code: true,
    defining: true,
    attrs: { language: { default: 'plaintext' }, ...sharedAttrs('codeBlock') },
    parseDOM: [
      {
        tag: 'pre',
        preserveWhitespace: 'full',
        getAttrs: (n) => ({ language: languageOf(el(n)), ...parseShared(el(n), 'codeBlock') }),
      },
    ],
    toDOM: (node) => [
      'pre',
      renderShared(node.attrs),
      ['code', { class: `language-${String(node.attrs.language || 'plaintext')}` }, 0],
    ],
  },
  horizontalRule: {
    group: 'block',
    attrs: sharedAttrs('horizontalRule'),
    parseDOM: [{ tag: 'hr', getAttrs: (n) => parseShared(el(n), 'horizontalRule') }],
    toDOM: (node) => ['hr', renderShared(node.attrs)],
  },
  details: {
    group: 'block',
    content: 'detailsSummary detailsContent',
    isolating: true,
    defining: true,
    attrs: { open: { default: false }, level: { default: 0 }, ...sharedAttrs('details') },
    parseDOM: [
      {
        tag: 'details',
        getAttrs: (n) => ({
          open: el(n).hasAttribute('open'),
          level: clampLevel(el(n).getAttribute('data-level')),
          ...parseShared(el(n), 'details'),
        }),
      },
    ],
    toDOM: (node) => {
      const attrs: Record<string, string> = { class: 'toggle', ...renderShared(node.attrs) };
      if (node.attrs.open) attrs.open = '';
      if (node.attrs.level) attrs['data-level'] = String(node.attrs.level);
      return ['details', attrs, 0];
    },
  },
  detailsSummary: {
    content: 'text*',
    isolating: true,
    defining: true,
    parseDOM: [{ tag: 'summary' }],
    toDOM: () => ['summary', 0],
  },
  detailsContent: {
    content: 'block+',
    isolating: true,
    parseDOM: [{ tag: 'div[data-type="detailsContent"]' }],
    toDOM: () => ['div', { 'data-type': 'detailsContent' }, 0],
  },
  callout: {
    group: 'block',
    content: 'block+',
    defining: true,
    attrs: { ...attrSpecs({ icon: '💡' }), ...sharedAttrs('callout') },
    parseDOM: [
      {
        tag: 'div[data-type="callout"]',
        contentElement: (n) => el(n).querySelector(':scope > .callout-body') ?? el(n),
        getAttrs: (n) => ({ ...parseData(el(n), { icon: '💡' }), ...parseShared(el(n), 'callout') }),
      },
      { tag: 'aside', getAttrs: (n) => ({ ...parseData(el(n), { icon: '💡' }), ...parseShared(el(n), 'callout') }) },
    ],
    toDOM: (node): DOMOutputSpec => [
      'div',
      { 'data-type': 'callout', class: 'callout', ...renderData(node.attrs, ['icon']), ...renderShared(node.attrs) },
      ['div', { class: 'callout-body' }, 0],
    ],
  },
  text: { group: 'inline' },
  hardBreak: {
    group: 'inline',
    inline: true,
    selectable: false,
    leafText: () => '\n',
    parseDOM: [{ tag: 'br' }],
    toDOM: () => ['br'],
  },
};

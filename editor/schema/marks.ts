import type { MarkSpec } from 'prosemirror-model';
import { isAllowedHref, isTextColour } from './attrs';

const BOLD_WEIGHT = /^(bold(er)?|[5-9]\d{2})$/;

export const marks: Record<string, MarkSpec> = {
  link: {
    attrs: {
      href: { default: null },
      target: { default: '_blank' },
      rel: { default: 'noopener noreferrer nofollow' },
      class: { default: null },
      title: { default: null },
    },
    inclusive: false,
    parseDOM: [
      {
        tag: 'a[href]',
        getAttrs: (el) => {
          const href = (el as HTMLElement).getAttribute('href');
          // A refused address parses as plain text.
          if (!isAllowedHref(href)) return false;
          return {
            href,
            target: (el as HTMLElement).getAttribute('target') || '_blank',
            class: (el as HTMLElement).getAttribute('class') || null,
            title: (el as HTMLElement).getAttribute('title') || null,
          };
        },
      },
    ],
    toDOM: (mark) => {
      const a = mark.attrs;
      const out: Record<string, string> = { href: isAllowedHref(a.href) ? a.href : '' };
      if (a.target) out.target = a.target as string;
      if (a.rel) out.rel = a.rel as string;
      if (a.class) out.class = a.class as string;
      if (a.title) out.title = a.title as string;
      return ['a', out, 0];
    },
  },
  bold: {
    parseDOM: [
      { tag: 'strong' },
      { tag: 'b', getAttrs: (el) => ((el as HTMLElement).style.fontWeight !== 'normal' ? null : false) },
      { style: 'font-weight', getAttrs: (value) => (BOLD_WEIGHT.test(String(value).trim()) ? null : false) },
    ],
    toDOM: () => ['strong', 0],
  },
  italic: {
    parseDOM: [
      { tag: 'em' },
      { tag: 'i', getAttrs: (el) => ((el as HTMLElement).style.fontStyle !== 'normal' ? null : false) },
      { style: 'font-style=italic' },
    ],
    toDOM: () => ['em', 0],
  },
  underline: {
    parseDOM: [
      { tag: 'u' },
      { style: 'text-decoration', getAttrs: (v) => (String(v).includes('underline') ? null : false) },
      { style: 'text-decoration-line', getAttrs: (v) => (String(v).includes('underline') ? null : false) },
    ],
    toDOM: () => ['u', 0],
  },
  strike: {
    parseDOM: [
      { tag: 's' },
      { tag: 'del' },
      { tag: 'strike' },
      { style: 'text-decoration', getAttrs: (v) => (String(v).includes('line-through') ? null : false) },
      { style: 'text-decoration-line', getAttrs: (v) => (String(v).includes('line-through') ? null : false) },
    ],
    toDOM: () => ['s', 0],
  },
  code: {
    // Code takes no other formatting, but may sit inside a link.
    excludes: 'bold italic underline strike code textColor bgColor',
    code: true,
    parseDOM: [{ tag: 'code' }],
    toDOM: () => ['code', 0],
  },
  textColor: {
    attrs: { color: { default: 'default' } },
    parseDOM: [
      {
        tag: 'span[data-color]',
        consuming: false,
        getAttrs: (el) => {
          const color = (el as HTMLElement).getAttribute('data-color');
          return isTextColour(color) ? { color } : false;
        },
      },
    ],
    toDOM: (mark) => ['span', { 'data-color': mark.attrs.color as string }, 0],
  },
  bgColor: {
    attrs: { color: { default: 'yellow' } },
    parseDOM: [
      {
        tag: 'span[data-bg]',
        consuming: false,
        getAttrs: (el) => {
          const color = (el as HTMLElement).getAttribute('data-bg');
          return isTextColour(color) ? { color } : false;
        },
      },
      { tag: 'mark', getAttrs: () => ({ color: 'yellow' }) },
    ],
    toDOM: (mark) => ['span', { 'data-bg': mark.attrs.color as string, class: 'bg-mark' }, 0],
  },
};

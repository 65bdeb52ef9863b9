import type { Node as PmNode } from 'prosemirror-model';
import type { EditorView, NodeView, NodeViewConstructor } from 'prosemirror-view';
import type { EditorHost } from '../host';
import { dateMentionLook } from './dateMention';
import { editDateAt } from './dateEditing';

// The inline mention drawn by kind: a live page link, a person, a date with its bell.

const SVG = 'http://www.w3.org/2000/svg';
// The alarm clock picture, drawn here because node views are plain DOM.
const ALARM_PARTS: [string, Record<string, string>][] = [
  ['circle', { cx: '12', cy: '13', r: '8' }],
  ['path', { d: 'M12 9v4l2 2' }],
  ['path', { d: 'M5 3 2 6' }],
  ['path', { d: 'm22 6-3-3' }],
  ['path', { d: 'M6.38 18.7 4 21' }],
  ['path', { d: 'M17.64 18.67 20 21' }],
];

function alarmIcon(): HTMLElement {
  const wrap = document.createElement('span');
  wrap.className = 'mention-bell';
  wrap.setAttribute('role', 'img');
  wrap.setAttribute('aria-label', 'Reminder set');
  wrap.title = 'Reminder set';
  const svg = document.createElementNS(SVG, 'svg');
  const look: Record<string, string> = {
    viewBox: '0 0 24 24',
    width: '13',
    height: '13',
    fill: 'none',
    stroke: 'currentColor',
    'stroke-width': '2',
    'stroke-linecap': 'round',
    'stroke-linejoin': 'round',
    'aria-hidden': 'true',
  };
  for (const [k, v] of Object.entries(look)) svg.setAttribute(k, v);
  for (const [tag, attrs] of ALARM_PARTS) {
    const part = document.createElementNS(SVG, tag);
    for (const [k, v] of Object.entries(attrs)) part.setAttribute(k, v);
    svg.append(part);
  }
  wrap.append(svg);
  return wrap;
}

function span(className: string, text?: string): HTMLSpanElement {
  const el = document.createElement('span');
  el.className = className;
  if (text !== undefined) el.textContent = text;
  return el;
}

/** The page mention's look: the page's live icon and title, or the stored label once the page is gone. */
export function pageMentionLook(host: EditorHost | null, attrs: { id: unknown; label: unknown }): { icon: string; title: string; missing: boolean } {
  const id = typeof attrs.id === 'string' ? attrs.id : '';
  const page = id && host ? host.getPage(id) : null;
  if (page) return { icon: page.icon || (page.isDatabase ? '▦' : '📄'), title: page.title || 'Untitled', missing: false };
  const label = typeof attrs.label === 'string' ? attrs.label : '';
  return { icon: '📄', title: label || 'Page not found', missing: true };
}

/** The view of `mention` nodes for one editor. */
export function mentionView(host: EditorHost | null, clock: () => number = Date.now): NodeViewConstructor {
  return (node: PmNode, view: EditorView, getPos): NodeView => {
    const dom = document.createElement('span');
    dom.setAttribute('data-type', 'mention');
    let current = node;

    const render = () => {
      const a = current.attrs;
      dom.replaceChildren();
      dom.removeAttribute('role');
      dom.removeAttribute('tabindex');
      if (a.kind === 'page') {
        const look = pageMentionLook(host, a as { id: unknown; label: unknown });
        dom.className = look.missing ? 'mention mention-page is-missing' : 'mention mention-page';
        dom.setAttribute('role', 'link');
        dom.append(span('mention-icon', look.icon), span('mention-title', look.title));
      } else if (a.kind === 'date') {
        const look = dateMentionLook(a as { id: unknown; reminderAt: unknown }, clock());
        dom.className = 'mention mention-date';
        dom.classList.toggle('has-reminder', look.hasReminder);
        dom.classList.toggle('is-past', look.isPast);
        dom.append(span('mention-text', look.text));
        if (look.hasReminder) dom.append(alarmIcon());
      } else {
        dom.className = 'mention mention-person';
        const label = typeof a.label === 'string' && a.label ? a.label : 'Someone';
        dom.append(span('mention-text', `@${label}`));
      }
    };
    render();

    // Page mentions follow the page's title and icon.
    let shown = '';
    const unsubscribe = host?.subscribe(() => {
      if (current.attrs.kind !== 'page') return;
      const look = pageMentionLook(host, current.attrs as { id: unknown; label: unknown });
      const key = `${look.icon}\u0000${look.title}\u0000${look.missing}`;
      if (key === shown) return;
      shown = key;
      render();
    });

    const click = (e: MouseEvent) => {
      const a = current.attrs;
      if (a.kind === 'page') {
        e.preventDefault();
        if (!host || typeof a.id !== 'string' || !host.getPage(a.id)) return;
        host.openPage(a.id);
      } else if (a.kind === 'date' && view.editable) {
        const pos = getPos();
        if (pos === undefined) return;
        e.preventDefault();
        view.dispatch(editDateAt(view.state.tr, pos));
      }
    };
    dom.addEventListener('click', click);

    return {
      dom,
      update: (n) => {
        if (n.type !== current.type) return false;
        current = n;
        render();
        return true;
      },
      ignoreMutation: () => true,
      stopEvent: (e) => e.type === 'click',
      destroy: () => {
        unsubscribe?.();
        dom.removeEventListener('click', click);
      },
    };
  };
}

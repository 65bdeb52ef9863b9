import type { Node as PmNode } from 'prosemirror-model';
import { TextSelection } from 'prosemirror-state';
import type { EditorView, NodeView, NodeViewConstructor } from 'prosemirror-view';
import type { EditorHost, PageBrief } from '../host';
import { revealPosition } from '../plugins/longPage';
import { flashAt } from '../plugins/flash';
import { drawnFrom, h, setShared } from './dom';
import { sameEntries, tocEntries, type TocEntry } from './outline';

/** Scrolls a heading smoothly to the top, puts the cursor at its start and flashes it. */
function goToHeading(view: EditorView, entry: TocEntry): void {
  const node = view.state.doc.nodeAt(entry.pos);
  if (!node) return;
  revealPosition(view, entry.pos);
  // A toggle heading's text starts inside its summary.
  const textStart = node.type.name === 'details' ? entry.pos + 2 : entry.pos + 1;
  view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, textStart)));
  view.focus();
  flashAt(view, entry.pos);
  const dom = view.nodeDOM(entry.pos);
  if (dom instanceof HTMLElement) dom.scrollIntoView?.({ behavior: 'smooth', block: 'start' });
}

/** A table of contents that follows the page's headings as they change. */
export function tocView(changes: (listener: () => void) => () => void): NodeViewConstructor {
  return (node, view): NodeView => {
    const dom = h('div', { 'data-type': 'toc', class: 'toc', contenteditable: 'false' });
    const nav = h('nav', { 'aria-label': 'Table of contents' });
    dom.append(nav);
    let entries: TocEntry[] = [];
    let drawnDoc: PmNode | null = null;
    let drawnOnce = false;
    const draw = () => {
      nav.textContent = '';
      if (entries.length === 0) {
        nav.append(h('p', { class: 'toc-empty' }, 'Add headings to create a table of contents.'));
        return;
      }
      entries.forEach((entry, i) => {
        const item = h('button', { type: 'button', class: `toc-item toc-l${entry.level}` }, entry.text || 'Untitled');
        item.addEventListener('mousedown', (e) => e.preventDefault());
        item.addEventListener('click', () => {
          const now = entries[i];
          if (now) goToHeading(view, now);
        });
        nav.append(item);
      });
    };
    const refresh = () => {
      const doc = view.state?.doc;
      if (!doc || doc === drawnDoc) return;
      drawnDoc = doc;
      const next = tocEntries(doc);
      const same = drawnOnce && sameEntries(entries, next);
      entries = next;
      if (!same) draw();
      drawnOnce = true;
    };
    refresh();
    // The editor may still be assembling on first draw; the first change fills the list then.
    const stop = changes(refresh);
    return {
      dom,
      update: drawnFrom(node, (n) => {
        setShared(dom, n);
        refresh();
      }).update,
      ignoreMutation: () => true,
      stopEvent: (e) => e.type === 'click' || e.type === 'mousedown',
      destroy: stop,
    };
  };
}

/** The ancestors of the page and the page itself, each opening its page. */
export function breadcrumbView(host: EditorHost | null): NodeViewConstructor {
  return (node): NodeView => {
    const dom = h('div', { 'data-type': 'breadcrumb', class: 'breadcrumb', contenteditable: 'false' });
    const nav = h('nav', { 'aria-label': 'Page location' });
    dom.append(nav);
    let drawn = '';
    const draw = () => {
      if (!host) return;
      const page = host.getPage(host.pageId);
      const trail: PageBrief[] = [...host.ancestors(host.pageId), ...(page ? [page] : [])];
      const key = JSON.stringify(trail.map((p) => [p.id, p.title, p.icon]));
      if (key === drawn) return;
      drawn = key;
      nav.textContent = '';
      trail.forEach((p, i) => {
        if (i > 0) nav.append(h('span', { class: 'breadcrumb-sep', 'aria-hidden': 'true' }, '/'));
        const item = h('button', { type: 'button', class: 'breadcrumb-item' });
        item.append(h('span', { class: 'breadcrumb-icon', 'aria-hidden': 'true' }, p.icon || (p.isDatabase ? '▦' : '📄')));
        item.append(h('span', { class: 'breadcrumb-title' }, p.title || 'Untitled'));
        item.addEventListener('click', () => host.openPage(p.id));
        nav.append(item);
      });
    };
    draw();
    const stop = host?.subscribe(draw);
    return {
      dom,
      update: drawnFrom(node, (n) => setShared(dom, n)).update,
      ignoreMutation: () => true,
      stopEvent: (e) => e.type === 'click' || e.type === 'mousedown',
      destroy: () => stop?.(),
    };
  };
}

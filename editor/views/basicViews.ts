import type { Node as PmNode } from 'prosemirror-model';
import type { NodeView, NodeViewConstructor } from 'prosemirror-view';
import { katexNow, loadKatex, type Katex } from './katexLoader';
import type { EditorHost } from '../host';
import type { EditorEvents } from '../events';
import { drawnFrom, h, setShared } from './dom';
import { longPageKey } from '../plugins/longPage';
import { canDefer, whenNearViewport } from './nearViewport';

// Plain DOM views for the blocks whose look needs more than their HTML form.

/** A to-do item: a checkbox that ticks the item, and its content. */
export function taskItemView(readOnly: () => boolean): NodeViewConstructor {
  return (node, view, getPos): NodeView => {
    const dom = h('li', { 'data-type': 'taskItem' });
    const label = h('label', { contenteditable: 'false', class: 'task-check' });
    const box = h('input', { type: 'checkbox', 'aria-label': 'Done' });
    label.append(box);
    const contentDOM = h('div', { class: 'task-content' });
    dom.append(label, contentDOM);
    const render = (n: PmNode) => {
      box.checked = n.attrs.checked === true;
      box.disabled = readOnly();
      dom.setAttribute('data-checked', String(box.checked));
      setShared(dom, n);
    };
    box.addEventListener('mousedown', (e) => e.preventDefault());
    box.addEventListener('change', () => {
      const pos = getPos();
      if (pos === undefined || readOnly()) {
        box.checked = drawn.node().attrs.checked === true;
        return;
      }
      view.dispatch(view.state.tr.setNodeAttribute(pos, 'checked', box.checked));
    });
    const drawn = drawnFrom(node, render);
    return {
      dom,
      contentDOM,
      update: drawn.update,
      ignoreMutation: (m) => m.type === 'attributes' || label.contains(m.target),
      stopEvent: (e) => label.contains(e.target as Node),
    };
  };
}

/** A toggle: a button that opens and closes it, the summary and the content. */
export function toggleView(readOnly: () => boolean): NodeViewConstructor {
  return (node, view, getPos): NodeView => {
    const dom = h('div', { class: 'toggle' });
    const button = h('button', { type: 'button', contenteditable: 'false', class: 'toggle-button' });
    const contentDOM = h('div', { class: 'toggle-body' });
    dom.append(button, contentDOM);
    const show = (open: boolean) => {
      dom.setAttribute('data-open', String(open));
      dom.classList.toggle('is-open', open);
      button.setAttribute('aria-expanded', String(open));
      button.setAttribute('aria-label', open ? 'Collapse details content' : 'Expand details content');
    };
    const render = (n: PmNode) => {
      show(n.attrs.open === true);
      dom.setAttribute('data-level', String(n.attrs.level ?? 0));
      setShared(dom, n);
    };
    button.addEventListener('mousedown', (e) => e.preventDefault());
    button.addEventListener('click', () => {
      const pos = getPos();
      if (pos === undefined) return;
      // Opening and closing is allowed when read-only too, but only stored when editable.
      if (readOnly()) {
        show(dom.getAttribute('data-open') !== 'true');
        return;
      }
      // Only the attribute changes: the selection stays and nothing scrolls.
      view.dispatch(view.state.tr.setNodeAttribute(pos, 'open', !drawn.node().attrs.open));
    });
    const drawn = drawnFrom(node, render);
    return {
      dom,
      contentDOM,
      update: drawn.update,
      ignoreMutation: (m) => m.type === 'attributes' || m.target === button,
      stopEvent: (e) => e.target === button,
    };
  };
}

/** A callout: its icon button (which asks for the icon picker) and its blocks; without a colour it is drawn gray. */
export function calloutView(readOnly: () => boolean, events: EditorEvents): NodeViewConstructor {
  return (node, _view, getPos): NodeView => {
    const dom = h('div', { 'data-type': 'callout', class: 'callout' });
    const icon = h('button', { type: 'button', class: 'callout-icon', contenteditable: 'false', 'aria-label': 'Change callout icon' });
    const contentDOM = h('div', { class: 'callout-body' });
    dom.append(icon, contentDOM);
    const render = (n: PmNode) => {
      icon.textContent = String(n.attrs.icon || '💡');
      icon.disabled = readOnly();
      setShared(dom, n);
      const shown = (n.attrs.blockColor as string | null) ?? 'gray_background';
      dom.setAttribute('data-block-color', shown);
      dom.setAttribute('data-shown-color', shown);
    };
    icon.addEventListener('mousedown', (e) => e.preventDefault());
    icon.addEventListener('click', () => {
      const pos = getPos();
      if (pos === undefined || readOnly()) return;
      events.send({ type: 'calloutIcon', pos });
    });
    const drawn = drawnFrom(node, render);
    return {
      dom,
      contentDOM,
      update: (n) => drawn.update(n),
      ignoreMutation: (m) => m.type === 'attributes' || icon.contains(m.target),
      stopEvent: (e) => icon.contains(e.target as Node),
    };
  };
}

/** An equation drawn with KaTeX; text that does not render shows as itself. */
export function mathView(inline: boolean): NodeViewConstructor {
  return (node, view): NodeView => {
    // A click (or Enter when selected) opens the equation's editor.
    const dom = h(inline ? 'span' : 'div', {
      'data-type': inline ? 'inline-math' : 'block-math',
      class: inline ? 'inline-math' : 'block-math',
      role: 'button',
      title: 'Edit equation',
    });
    let current = node;
    const render = (n: PmNode) => {
      const latex = String(n.attrs.latex ?? '');
      dom.classList.remove('inline-math-error', 'block-math-error');
      if (latex === '') {
        dom.textContent = inline ? 'New equation' : 'Empty equation';
        dom.classList.add('math-empty');
        return;
      }
      dom.classList.remove('math-empty');
      const katex = katexNow();
      if (!katex) {
        // Drawn as its text until the renderer arrives, then drawn properly.
        dom.textContent = latex;
        void loadKatex().then(() => {
          if (String(current.attrs.latex ?? '') === latex) render(current);
        });
        return;
      }
      draw(katex, latex);
    };
    const draw = (katex: Katex, latex: string) => {
      try {
        katex.render(latex, dom, { displayMode: !inline, throwOnError: true, strict: 'ignore', trust: false });
      } catch {
        dom.textContent = latex;
        dom.classList.add(inline ? 'inline-math-error' : 'block-math-error');
      }
    };
    // On a long page, an equation far from the viewport shows its text until it is scrolled near.
    let waiting: (() => void) | null = null;
    if (longPageKey.getState(view.state) && canDefer() && String(node.attrs.latex ?? '') !== '') {
      dom.textContent = String(node.attrs.latex);
      waiting = whenNearViewport(dom, () => {
        waiting = null;
        render(current);
      });
    } else {
      render(node);
    }
    return {
      dom,
      update: (n) => {
        if (n.type !== current.type) return false;
        if (n.attrs.latex !== current.attrs.latex) {
          waiting?.();
          waiting = null;
          render(n);
        }
        current = n;
        return true;
      },
      ignoreMutation: () => true,
      destroy: () => waiting?.(),
    };
  };
}

/** Names shown by the placeholder views of blocks that are drawn elsewhere. */
const PLACEHOLDER_NAMES: Record<string, (node: PmNode) => string> = {
  media: (n) => {
    const kind = String(n.attrs.kind ?? 'image');
    const name = (n.attrs.name as string | null) || (n.attrs.src as string | null);
    const label = { image: 'Image', video: 'Video', audio: 'Audio', file: 'File' }[kind] ?? 'File';
    return name ? `${label}: ${name}` : label;
  },
  bookmark: (n) => `Web bookmark${n.attrs.url ? `: ${String(n.attrs.url)}` : ''}`,
  embed: (n) => `Embed${n.attrs.provider ? ` (${String(n.attrs.provider)})` : ''}${n.attrs.url ? `: ${String(n.attrs.url)}` : ''}`,
  database: (n) => (n.attrs.databaseId ? 'Database' : 'Linked view of database'),
  syncedBlock: () => 'Synced block',
  buttonBlock: (n) => `Button: ${String(n.attrs.label ?? 'New button')}`,
};

/** A plain, honest stand-in for a block whose own view is not here. */
export function placeholderView(typeName: string): NodeViewConstructor {
  return (node): NodeView => {
    const dom = h('div', { 'data-type': typeName, class: 'block-placeholder', contenteditable: 'false' });
    const render = (n: PmNode) => {
      dom.textContent = (PLACEHOLDER_NAMES[typeName] ?? (() => typeName))(n);
      setShared(dom, n);
    };
    return {
      dom,
      update: drawnFrom(node, render).update,
      ignoreMutation: () => true,
    };
  };
}

/** A page block: the page's icon and title, opening the page on click. */
export function pageBlockView(host: EditorHost | null): NodeViewConstructor {
  return (node): NodeView => {
    const dom = h('div', { 'data-type': 'pageBlock', class: 'page-block', contenteditable: 'false' });
    const link = h('a', { class: 'page-block-link', role: 'link', tabindex: '0' });
    const icon = h('span', { class: 'page-block-icon', 'aria-hidden': 'true' });
    const title = h('span', { class: 'page-block-title' });
    link.append(icon, title);
    dom.append(link);
    const render = (n: PmNode) => {
      const pageId = n.attrs.pageId as string | null;
      const page = pageId && host ? host.getPage(pageId) : null;
      icon.textContent = page?.icon || (page?.isDatabase ? '▦' : '📄');
      title.textContent = page ? page.title || 'Untitled' : pageId ? 'Page not found' : 'Untitled';
      dom.setAttribute('data-kind', String(n.attrs.kind ?? 'child'));
      dom.classList.toggle('page-block-missing', !!pageId && !page);
      setShared(dom, n);
    };
    const drawn = drawnFrom(node, render);
    const open = (e: Event) => {
      e.preventDefault();
      const pageId = drawn.node().attrs.pageId as string | null;
      if (!pageId || !host) return;
      if (!host.getPage(pageId)) {
        host.notify('Page not found');
        return;
      }
      host.openPage(pageId);
    };
    link.addEventListener('click', open);
    link.addEventListener('keydown', (e) => {
      if (e.key === 'Enter') open(e);
    });
    const unsubscribe = host?.subscribe(() => render(drawn.node()));
    return {
      dom,
      update: drawn.update,
      ignoreMutation: () => true,
      stopEvent: (e) => e.type === 'click' || e.type === 'keydown',
      destroy: () => unsubscribe?.(),
    };
  };
}

import type { Node as PmNode } from 'prosemirror-model';
import type { EditorView, NodeView, NodeViewConstructor } from 'prosemirror-view';
import { codeLanguage, filterLanguages, languageName } from '../code/languages';
import { drawnFrom, h, setShared, writeClipboardText } from './dom';

const COPIED_MS = 1200;
const CHECK_ICON =
  '<svg width="13" height="13" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2.5" stroke-linecap="round" stroke-linejoin="round" aria-hidden="true"><path d="M20 6 9 17l-5-5"/></svg>';

/** The language menu of one code block: a search field over the languages; a pick calls back. */
function languageMenu(anchor: HTMLElement, current: string, onPick: (id: string) => void, onClose: () => void): HTMLElement {
  const menu = h('div', { class: 'code-language-menu', role: 'dialog', 'aria-label': 'Code language' });
  const search = h('input', { type: 'text', class: 'code-language-search', placeholder: 'Search languages…', 'aria-label': 'Search languages' });
  const list = h('div', { role: 'listbox', class: 'code-language-list', 'aria-label': 'Languages' });
  menu.append(search, list);
  let active = 0;
  let shown = filterLanguages('');
  const draw = () => {
    list.textContent = '';
    shown.forEach((choice, i) => {
      const option = h('div', { role: 'option', class: 'code-language-option', 'data-language': choice.id }, choice.name);
      option.setAttribute('aria-selected', String(i === active));
      if (choice.id === current) option.classList.add('is-current');
      option.addEventListener('mousedown', (e) => e.preventDefault());
      option.addEventListener('click', () => onPick(choice.id));
      list.append(option);
    });
    if (shown.length === 0) list.append(h('div', { class: 'code-language-empty' }, 'No languages found'));
    (list.children[active] as HTMLElement | undefined)?.scrollIntoView?.({ block: 'nearest' });
  };
  active = Math.max(0, shown.findIndex((c) => c.id === current));
  draw();
  search.addEventListener('input', () => {
    shown = filterLanguages(search.value);
    active = 0;
    draw();
  });
  search.addEventListener('keydown', (e) => {
    if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      if (shown.length) active = (active + (e.key === 'ArrowDown' ? 1 : shown.length - 1)) % shown.length;
      draw();
    } else if (e.key === 'Enter') {
      e.preventDefault();
      const choice = shown[active];
      if (choice) onPick(choice.id);
    } else if (e.key === 'Escape') {
      e.preventDefault();
      onClose();
      anchor.focus();
    }
  });
  return menu;
}

/**
 * A code block: a bar with the language menu and "Copy code" above the
 * editable code, which the highlighter decorates.
 */
export function codeBlockView(readOnly: () => boolean): NodeViewConstructor {
  return (node, view: EditorView, getPos): NodeView => {
    const dom = h('div', { class: 'code-block' });
    const bar = h('div', { class: 'code-bar', contenteditable: 'false' });
    const langButton = h('button', { type: 'button', class: 'code-language', 'aria-label': 'Code language', 'aria-haspopup': 'dialog' });
    const copy = h('button', { type: 'button', class: 'code-copy', 'aria-label': 'Copy code' }, 'Copy');
    bar.append(langButton, copy);
    const pre = h('pre');
    const code = h('code');
    pre.append(code);
    dom.append(bar, pre);

    let menu: HTMLElement | null = null;
    let copiedTimer: ReturnType<typeof setTimeout> | null = null;
    const render = (n: PmNode) => {
      const id = codeLanguage(n.attrs.language);
      langButton.textContent = languageName(id);
      langButton.setAttribute('data-language', id);
      langButton.disabled = readOnly();
      code.className = `hljs language-${id}`;
      setShared(dom, n);
    };
    const drawn = drawnFrom(node, render);

    const onOutside = (e: MouseEvent) => {
      if (menu && !menu.contains(e.target as Node) && e.target !== langButton) closeMenu();
    };
    const closeMenu = () => {
      menu?.remove();
      menu = null;
      langButton.setAttribute('aria-expanded', 'false');
      document.removeEventListener('mousedown', onOutside, true);
    };
    const pick = (id: string) => {
      closeMenu();
      const pos = getPos();
      if (pos === undefined || readOnly()) return;
      view.dispatch(view.state.tr.setNodeAttribute(pos, 'language', id));
      view.focus();
    };
    langButton.addEventListener('click', () => {
      if (menu) return closeMenu();
      if (readOnly()) return;
      menu = languageMenu(langButton, codeLanguage(drawn.node().attrs.language), pick, closeMenu);
      bar.append(menu);
      langButton.setAttribute('aria-expanded', 'true');
      document.addEventListener('mousedown', onOutside, true);
      menu.querySelector('input')?.focus();
    });
    copy.addEventListener('mousedown', (e) => e.preventDefault());
    copy.addEventListener('click', () => {
      void writeClipboardText(drawn.node().textContent).then((ok) => {
        // A clipboard that refuses leaves the button as it was.
        if (!ok) return;
        copy.innerHTML = `${CHECK_ICON} Copied`;
        if (copiedTimer) clearTimeout(copiedTimer);
        copiedTimer = setTimeout(() => {
          copy.textContent = 'Copy';
        }, COPIED_MS);
      });
    });

    return {
      dom,
      contentDOM: code,
      update: drawn.update,
      ignoreMutation: (m) => bar.contains(m.target) || (m.type === 'attributes' && (m.target === code || m.target === dom)),
      stopEvent: (e) => bar.contains(e.target as Node),
      destroy: () => {
        closeMenu();
        if (copiedTimer) clearTimeout(copiedTimer);
      },
    };
  };
}

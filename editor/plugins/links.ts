import { Plugin, PluginKey } from 'prosemirror-state';
import type { EditorContext } from '../context';
import { schemeOf } from '../schema/attrs';

export const linkClicksKey = new PluginKey('linkClicks');

const OUTSIDE_SCHEMES = new Set(['http', 'https', 'mailto']);

/** Whether a click should open the link: with Ctrl (Cmd on macOS) held, or any click when read-only. */
export function opensLink(event: Pick<MouseEvent, 'ctrlKey' | 'metaKey'>, editable: boolean, mac: boolean): boolean {
  if (!editable) return true;
  return mac ? event.metaKey : event.ctrlKey;
}

/**
 * Opens an address from the editor: web and mail addresses in a new window
 * without opener, "#…" as an application route; anything else is refused.
 */
export function openAddress(href: string, notify?: (message: string) => void): boolean {
  if (href.startsWith('#')) {
    window.location.hash = href;
    return true;
  }
  const scheme = schemeOf(href);
  if (scheme && OUTSIDE_SCHEMES.has(scheme)) {
    window.open(href, '_blank', 'noopener,noreferrer');
    return true;
  }
  notify?.('This link can’t be opened from here.');
  return false;
}

const isMac = typeof navigator !== 'undefined' && /Mac|iPhone|iPad/.test(navigator.platform || navigator.userAgent);

/** Link clicks inside the editor: a plain click only places the caret. */
export function linkClicks(ctx: () => EditorContext): Plugin {
  return new Plugin({
    key: linkClicksKey,
    props: {
      handleDOMEvents: {
        click: (view, event) => {
          const target = event.target as HTMLElement | null;
          const anchor = target?.closest?.('a');
          if (!anchor || !view.dom.contains(anchor)) return false;
          // Links drawn by block views handle their own clicks; a read-only editor is itself not editable.
          const atom = anchor.closest('[contenteditable="false"]');
          if (atom && atom !== view.dom) return false;
          // Never let the browser (or the host) follow a link on its own from inside the editor.
          event.preventDefault();
          if (event.button !== 0) return false;
          const c = ctx();
          if (!opensLink(event, c.editable, isMac)) return false;
          const href = anchor.getAttribute('href') ?? '';
          if (href) openAddress(href, (m) => c.host?.notify(m));
          return true;
        },
      },
    },
  });
}

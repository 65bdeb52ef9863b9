import { Lock, MessageSquare, MoreHorizontal, PanelLeft, Star } from 'lucide-react';
import { Fragment } from 'react';
import { shortcutInEffect } from '../../core/prefs/commands';
import { displayShortcut } from '../../core/prefs/keys';
import { localeInEffect, prefs } from '../../core/prefs/prefs';
import { navigate, pageAddress, type Route } from '../../core/prefs/routes';
import { relativeTime } from '../../core/shared/relativeTime';
import { useApp } from '../app/context';
import { usePrefs } from '../app/usePrefs';
import { toggleFavorite, toggleLock } from '../app/pageActions';
import { Menu, useMenuAnchor } from '../common/Menu';
import { useStore } from '../../core/react/useStore';
import { useNow } from '../common/useNow';
import { PageIcon } from '../sidebar/PageTree';
import { displayTitle } from '../shell/windowTitle';
import { PageOptionsMenu } from './PageOptionsMenu';
import { takesComments } from '../page/PageComments';
import { PresenceBar } from '../cloud/PresenceBar';

/** The full local date and time, in the chosen locale; the browser's when that one is unusable. */
function fullTime(time: number): string {
  try {
    return new Date(time).toLocaleString(localeInEffect());
  } catch {
    return new Date(time).toLocaleString();
  }
}

const ROUTE_TITLES: Record<string, string> = { inbox: 'Inbox', maps: 'Neural Maps', home: 'Home' };

const FOLD = Symbol('fold');

/** Long paths keep the first page and the last two; the ones between fold into a menu. */
export function foldCrumbs<T>(crumbs: readonly T[]): { shown: (T | typeof FOLD)[]; folded: T[] } {
  if (crumbs.length <= 4) return { shown: [...crumbs], folded: [] };
  return { shown: [crumbs[0], FOLD, ...crumbs.slice(-2)], folded: crumbs.slice(1, -2) };
}

function PageBar({ pageId }: { pageId: string }) {
  const app = useApp();
  const page = useStore(app.store, (s) => s.getPage(pageId), [pageId]);
  const chain = useStore(app.store, (s) => s.ancestors(pageId), [pageId]);
  const now = useNow(30_000);
  const menu = useMenuAnchor();
  const hidden = useMenuAnchor();
  const commentsOpen = useStore(app.commentDesk, (d) => d.open);
  if (!page) return <div className="breadcrumb" />;
  const { shown, folded } = foldCrumbs([...chain, page]);
  return (
    <>
      <nav className="breadcrumb" aria-label="Breadcrumb">
        <ol>
          {shown.map((p, i) => (
            <Fragment key={p === FOLD ? 'fold' : p.id}>
              {i > 0 && (
                <li className="crumb-sep" aria-hidden="true">
                  /
                </li>
              )}
              <li>
                {p === FOLD ? (
                  <button
                    type="button"
                    className="crumb"
                    aria-label="More pages in the path"
                    aria-haspopup="menu"
                    aria-expanded={hidden.anchor !== null}
                    onClick={(e) => hidden.toggle(e.currentTarget)}
                  >
                    <span>…</span>
                  </button>
                ) : (
                  <button type="button" className="crumb" aria-current={p.id === pageId ? 'page' : undefined} onClick={() => navigate(pageAddress(p.id))}>
                    <PageIcon page={p} size={15} />
                    <span>{displayTitle(p.title)}</span>
                  </button>
                )}
              </li>
            </Fragment>
          ))}
        </ol>
      </nav>
      {hidden.anchor && (
        <Menu
          label="More pages in the path"
          anchor={hidden.anchor}
          onClose={hidden.close}
          entries={folded.map((p) => ({ id: p.id, label: displayTitle(p.title), icon: <PageIcon page={p} size={15} />, run: () => navigate(pageAddress(p.id)) }))}
        />
      )}
      <div className="top-bar-right">
        {!LOCAL_ONLY && <PresenceBar app={app} pageId={page.id} />}
        {takesComments(page) && (
          <button
            type="button"
            className={`icon-btn${commentsOpen ? ' on' : ''}`}
            aria-label={commentsOpen ? 'Hide comments' : 'Show comments'}
            aria-pressed={commentsOpen}
            title={commentsOpen ? 'Hide comments' : 'Show comments'}
            onClick={() => app.commentDesk.setOpen(!commentsOpen)}
          >
            <MessageSquare size={16} />
          </button>
        )}
        {page.locked && (
          <button type="button" className="badge" title="Unlock to edit" onClick={() => toggleLock(app.store, page.id)}>
            <Lock size={12} /> Locked
          </button>
        )}
        {page.updatedAt > 0 && (
          <span className="edited" title={fullTime(page.updatedAt)}>
            Edited {relativeTime(page.updatedAt, now)}
          </span>
        )}
        <button
          type="button"
          className={`icon-btn star${page.favorite ? ' on' : ''}`}
          aria-label={page.favorite ? 'Remove from favorites' : 'Add to favorites'}
          aria-pressed={page.favorite}
          title={page.favorite ? 'Remove from favorites' : 'Add to favorites'}
          onClick={() => toggleFavorite(app.store, page.id)}
        >
          <Star size={16} fill={page.favorite ? 'currentColor' : 'none'} />
        </button>
        <button
          type="button"
          className="icon-btn"
          aria-label="Page options"
          title="Page options"
          aria-haspopup="menu"
          aria-expanded={menu.anchor !== null}
          onClick={(e) => menu.toggle(e.currentTarget)}
        >
          <MoreHorizontal size={16} />
        </button>
        {menu.anchor && <PageOptionsMenu page={page} anchor={menu.anchor} onClose={menu.close} />}
      </div>
    </>
  );
}

/** The bar over the route's view: "Open sidebar" when it is closed, then the breadcrumb or the route's title. */
export function TopBar({ route }: { route: Route }) {
  const p = usePrefs();
  const keys = displayShortcut(shortcutInEffect('toggleSidebar', p.keymap));
  return (
    <header className="top-bar">
      {p.sidebarCollapsed && (
        <button
          type="button"
          className="icon-btn"
          aria-label="Open sidebar"
          title={`Open sidebar (${keys})`}
          onClick={() => prefs.set({ sidebarCollapsed: false })}
        >
          <PanelLeft size={16} />
        </button>
      )}
      {route.kind === 'page' ? <PageBar pageId={route.id} /> : <span className="top-bar-title">{ROUTE_TITLES[route.kind] ?? 'Home'}</span>}
    </header>
  );
}

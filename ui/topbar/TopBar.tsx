import { Lock, MoreHorizontal, PanelLeft, Star } from 'lucide-react';
import { Fragment } from 'react';
import { shortcutInEffect } from '../../core/prefs/commands';
import { displayShortcut } from '../../core/prefs/keys';
import { localeInEffect, prefs } from '../../core/prefs/prefs';
import { navigate, pageAddress, type Route } from '../../core/prefs/routes';
import { relativeTime } from '../../core/shared/relativeTime';
import { useApp } from '../app/context';
import { usePrefs } from '../app/usePrefs';
import { toggleFavorite, toggleLock } from '../app/pageActions';
import { useMenuAnchor } from '../common/Menu';
import { useStore } from '../common/useStore';
import { useNow } from '../common/useNow';
import { PageIcon } from '../sidebar/PageTree';
import { displayTitle } from '../shell/windowTitle';
import { PageOptionsMenu } from './PageOptionsMenu';

/** The full local date and time, in the chosen locale; the browser's when that one is unusable. */
function fullTime(time: number): string {
  try {
    return new Date(time).toLocaleString(localeInEffect());
  } catch {
    return new Date(time).toLocaleString();
  }
}

const ROUTE_TITLES: Record<string, string> = { inbox: 'Inbox', maps: 'Neural Maps', home: 'Home' };

function PageBar({ pageId }: { pageId: string }) {
  const app = useApp();
  const page = useStore(app.store, (s) => s.getPage(pageId), [pageId]);
  const chain = useStore(app.store, (s) => s.ancestors(pageId), [pageId]);
  const now = useNow(30_000);
  const menu = useMenuAnchor();
  if (!page) return <div className="breadcrumb" />;
  const crumbs = [...chain, page];
  return (
    <>
      <nav className="breadcrumb" aria-label="Breadcrumb">
        <ol>
          {crumbs.map((p, i) => (
            <Fragment key={p.id}>
              {i > 0 && (
                <li className="crumb-sep" aria-hidden="true">
                  /
                </li>
              )}
              <li>
                <button type="button" className="crumb" aria-current={p.id === pageId ? 'page' : undefined} onClick={() => navigate(pageAddress(p.id))}>
                  <PageIcon page={p} size={15} />
                  <span>{displayTitle(p.title)}</span>
                </button>
              </li>
            </Fragment>
          ))}
        </ol>
      </nav>
      <div className="top-bar-right">
        {page.locked && (
          <button type="button" className="badge" title="Unlock to edit" onClick={() => toggleLock(app.store, page.id)}>
            <Lock size={12} /> Locked
          </button>
        )}
        <span className="edited" title={fullTime(page.updatedAt)}>
          Edited {relativeTime(page.updatedAt, now)}
        </span>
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

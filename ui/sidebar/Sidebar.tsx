import {
  ChevronsLeft,
  FileDown,
  Home as HomeIcon,
  Inbox,
  CircleQuestionMark,
  LayoutTemplate,
  Network,
  Plus,
  Search,
  Settings,
  SquarePen,
  Trash2,
} from 'lucide-react';
import { useRef, useState, type ReactNode } from 'react';
import { shortcutInEffect } from '../../core/prefs/commands';
import { displayShortcut } from '../../core/prefs/keys';
import { prefs } from '../../core/prefs/prefs';
import { navigate, pageAddress, type Route } from '../../core/prefs/routes';
import { dialogs } from '../../core/shared/dialog';
import { toast } from '../../core/shared/toast';
import type { Page } from '../../core/workspace/page';
import { useApp } from '../app/context';
import { usePrefs } from '../app/usePrefs';
import { useStore } from '../../core/react/useStore';
import { RenameDialog } from '../dialogs/RenameDialog';
import { unreadCount } from '../inbox/inboxItems';
import { displayTitle } from '../shell/windowTitle';
import { PageIcon, PageTree } from './PageTree';
import { SidebarResizer } from './SidebarResizer';
import { WorkspaceMenu } from './WorkspaceMenu';
import { CloudWorkspaceMenu } from '../cloud/CloudWorkspaceMenu';
import { useCloud } from '../cloud/useCloud';

const keys = (id: string, keymap: Readonly<Record<string, string>>) => displayShortcut(shortcutInEffect(id, keymap));

function NavItem({ icon, label, hint, active, onClick, badge }: { icon: ReactNode; label: string; hint?: string; active?: boolean; onClick: () => void; badge?: number }) {
  return (
    <button type="button" className={`nav-item${active ? ' active' : ''}`} aria-current={active ? 'page' : undefined} onClick={onClick}>
      <span className="nav-icon">{icon}</span>
      <span className="nav-label">{label}</span>
      {badge ? <span className="nav-badge" aria-label={`${badge} unread`}>{badge}</span> : null}
      {hint && <kbd className="nav-hint">{hint}</kbd>}
    </button>
  );
}

/** The page tree's heading: this device's pages, a shared workspace's, or what was shared with a guest. */
function treeTitle(shared: boolean, guest: boolean): string {
  return guest ? 'Shared with you' : shared ? 'Workspace' : 'Private';
}

type Rename = { kind: 'page'; page: Page } | { kind: 'workspace' } | null;

/** The sidebar: workspace, navigation, favourites, the page tree and tools. */
export function Sidebar({ route }: { route: Route }) {
  const app = useApp();
  const p = usePrefs();
  const storedName = useStore(app.store, (s) => s.name());
  const favorites = useStore(app.store, (s) => s.favorites());
  const localUnread = useStore(app.inbox, (inbox) => unreadCount(inbox));
  // A shared workspace: the server's name and notifications; guests only read what was shared with them.
  const cloudName = useCloud(app, (c) => c?.info?.name || null);
  const guest = useCloud(app, (c) => c?.info?.role === 'guest');
  const serverUnread = useCloud(app, (c) => c?.notifications.filter((n) => !n.read).length ?? 0);
  const name = cloudName ?? storedName;
  const unread = localUnread + serverUnread;
  const scroller = useRef<HTMLDivElement>(null);
  const [rename, setRename] = useState<Rename>(null);
  const currentId = route.kind === 'page' ? route.id : null;

  const newPage = async () => {
    try {
      const id = await app.createPage(null);
      navigate(pageAddress(id));
    } catch (error) {
      toast(error instanceof Error ? error.message : 'Couldn’t create the page');
    }
  };

  return (
    <nav className="sidebar" aria-label="Sidebar">
      <div className="sidebar-head">
        {LOCAL_ONLY ? (
          <WorkspaceMenu name={name} onRename={() => setRename({ kind: 'workspace' })} />
        ) : (
          <CloudWorkspaceMenu app={app} name={name} onRename={() => setRename({ kind: 'workspace' })} />
        )}
        <button
          type="button"
          className="icon-btn"
          aria-label={`Close sidebar (${keys('toggleSidebar', p.keymap)})`}
          title={`Close sidebar (${keys('toggleSidebar', p.keymap)})`}
          onClick={() => prefs.set({ sidebarCollapsed: true })}
        >
          <ChevronsLeft size={16} />
        </button>
        {!guest && (
          <button
            type="button"
            className="icon-btn"
            aria-label={`New page (${keys('newPage', p.keymap)})`}
            title={`New page (${keys('newPage', p.keymap)})`}
            onClick={() => void newPage()}
          >
            <SquarePen size={16} />
          </button>
        )}
      </div>

      <div className="sidebar-nav">
        <NavItem icon={<Search size={16} />} label="Search" hint={keys('search', p.keymap)} onClick={() => dialogs.open({ kind: 'search', mode: 'search' })} />
        <NavItem icon={<HomeIcon size={16} />} label="Home" active={route.kind === 'home'} onClick={() => navigate('#/home')} />
        <NavItem icon={<Inbox size={16} />} label="Inbox" badge={unread} active={route.kind === 'inbox'} onClick={() => navigate('#/inbox')} />
        <NavItem icon={<Network size={16} />} label="Neural Maps" active={route.kind === 'maps'} onClick={() => navigate('#/maps')} />
        <NavItem icon={<Settings size={16} />} label="Settings" onClick={() => dialogs.open({ kind: 'settings' })} />
      </div>

      <div className="sidebar-scroll" ref={scroller}>
        {favorites.length > 0 && (
          <section className="sidebar-section" aria-label="Favorites">
            <h2 className="sidebar-section-title">Favorites</h2>
            <ul className="favorite-list">
              {favorites.map((page) => (
                <li key={page.id}>
                  <button
                    type="button"
                    className={`favorite-row${page.id === currentId ? ' current' : ''}`}
                    aria-current={page.id === currentId ? 'page' : undefined}
                    onClick={() => navigate(pageAddress(page.id))}
                  >
                    <span className="tree-icon">
                      <PageIcon page={page} />
                    </span>
                    <span className="tree-title">{displayTitle(page.title)}</span>
                  </button>
                </li>
              ))}
            </ul>
          </section>
        )}

        <section className="sidebar-section" aria-label={treeTitle(app.cloud !== null, guest)}>
          <div className="sidebar-section-head">
            <h2 className="sidebar-section-title">{treeTitle(app.cloud !== null, guest)}</h2>
            {!guest && (
              <button type="button" className="icon-btn tiny" aria-label="Add a page" title="Add a page" onClick={() => void newPage()}>
                <Plus size={14} />
              </button>
            )}
          </div>
          <PageTree scroller={scroller} currentId={currentId} onRename={(page) => setRename({ kind: 'page', page })} />
        </section>

        <section className="sidebar-section sidebar-tools" aria-label="Tools">
          <NavItem icon={<LayoutTemplate size={16} />} label="Templates" onClick={() => dialogs.open({ kind: 'templates', parentId: null })} />
          <NavItem icon={<FileDown size={16} />} label="Import" onClick={() => dialogs.open({ kind: 'import', parentId: null })} />
          <NavItem icon={<Trash2 size={16} />} label="Trash" onClick={() => dialogs.open({ kind: 'trash' })} />
        </section>
      </div>

      <div className="sidebar-foot">
        {!guest && <NavItem icon={<Plus size={16} />} label="New page" onClick={() => void newPage()} />}
        <button
          type="button"
          className="icon-btn"
          aria-label={`Keyboard shortcuts (${keys('shortcuts', p.keymap)})`}
          title={`Keyboard shortcuts (${keys('shortcuts', p.keymap)})`}
          onClick={() => dialogs.open({ kind: 'shortcuts' })}
        >
          {/* The welcome page points new users to "?" in this corner. */}
          <CircleQuestionMark size={16} />
        </button>
      </div>

      <SidebarResizer width={p.sidebarWidth} />

      {rename?.kind === 'page' && (
        <RenameDialog
          initial={app.store.getPage(rename.page.id)?.title ?? rename.page.title}
          onClose={() => setRename(null)}
          onSave={(title) => {
            try {
              app.store.updatePage(rename.page.id, { title: title.trim() });
            } catch (error) {
              toast(error instanceof Error ? error.message : String(error));
            }
          }}
        />
      )}
      {rename?.kind === 'workspace' && (
        <RenameDialog
          initial={name}
          onClose={() => setRename(null)}
          onSave={(value) => {
            const trimmed = value.trim();
            if (app.cloud) {
              if (trimmed) void app.cloud.rename(trimmed);
            } else if (trimmed) app.store.name(trimmed);
          }}
        />
      )}
    </nav>
  );
}

import { ChevronDown, MoreHorizontal, Plus } from 'lucide-react';
import { useLayoutEffect, useRef, useState } from 'react';
import { pageLink } from '../../core/prefs/routes';
import { toast } from '../../core/shared/toast';
import type { DatabaseStore } from '../model/store';
import { viewTypeLabels, viewTypes, type View, type ViewType } from '../model/types';
import { ViewIcon } from './icons';
import { useViewKit, type KitMenuEntry } from './kit';
import { attempt } from './attempt';
import { copyToClipboard } from './rowActions';
import { tabsThatFit } from './tabFit';

interface ViewTabsProps {
  store: DatabaseStore;
  databaseId: string;
  hostPageId: string;
  viewSet: string;
  views: readonly View[];
  active: View;
  editable: boolean;
  onChoose(viewId: string): void;
  onEditView(anchor: HTMLElement): void;
}

/** Room kept for the "more views" button and for "+". */
const MORE_WIDTH = 48;
const ADD_WIDTH = 32;

/** One tab per view of the set (those that do not fit under "more"), the view actions, and "Add a view". */
export function ViewTabs({ store, databaseId, hostPageId, viewSet, views, active, editable, onChoose, onEditView }: ViewTabsProps) {
  const { Menu } = useViewKit();
  const [menu, setMenu] = useState<{ viewId: string; anchor: HTMLElement } | null>(null);
  const [adding, setAdding] = useState<HTMLElement | null>(null);
  const [renaming, setRenaming] = useState<string | null>(null);
  const [more, setMore] = useState<HTMLElement | null>(null);
  // Tabs that do not fit beside the toolbar go into a "more" menu instead of wrapping it onto a second line.
  const listRef = useRef<HTMLDivElement>(null);
  const widths = useRef(new Map<string, number>());
  const [shownIds, setShownIds] = useState<readonly string[] | null>(null);
  const viewKey = views.map((v) => `${v.id}:${v.name}:${v.type}`).join('|');
  useLayoutEffect(() => {
    const list = listRef.current;
    if (!list) return;
    const fit = () => {
      // Not laid out (hidden, or a test without layout): draw every tab.
      if (list.clientWidth === 0) return setShownIds(null);
      for (const el of list.querySelectorAll<HTMLElement>('[data-view-tab]')) if (el.offsetWidth > 0) widths.current.set(el.dataset.viewTab!, el.offsetWidth);
      // Room for "+" is kept whether or not it is drawn, so the choice cannot flip back and forth.
      const reserved = editable ? ADD_WIDTH : 0;
      const next = tabsThatFit(
        views.map((v) => ({ id: v.id, width: widths.current.get(v.id) ?? 120 })),
        active.id,
        list.clientWidth - reserved,
        MORE_WIDTH + 2,
        2,
      );
      setShownIds((prev) => (prev && next && prev.join() === next.join() ? prev : next));
    };
    fit();
    const observer = typeof ResizeObserver === 'function' ? new ResizeObserver(fit) : null;
    observer?.observe(list);
    return () => observer?.disconnect();
    // The view list is compared by its key; `views` itself is a new array on every change.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [viewKey, active.id, renaming, editable]);
  const shown = shownIds ? new Set(shownIds) : null;
  const hiddenViews = shown ? views.filter((v) => !shown.has(v.id)) : [];

  const actions = (view: View, anchor: HTMLElement): KitMenuEntry[] => [
    { id: 'rename', label: 'Rename', disabled: !editable, run: () => setRenaming(view.id) },
    { id: 'edit', label: 'Edit view', run: () => onEditView(anchor) },
    { id: 'copy', label: 'Copy link to view', run: () => void copyToClipboard(pageLink(hostPageId), toast) },
    {
      id: 'duplicate',
      label: 'Duplicate view',
      disabled: !editable,
      run: () => {
        const copy = store.duplicateView(databaseId, view.id);
        if (copy) onChoose(copy.id);
      },
    },
    { kind: 'separator', id: 'sep' },
    {
      id: 'delete',
      label: 'Delete view',
      danger: true,
      disabled: !editable || views.length <= 1,
      run: () => void store.deleteView(databaseId, view.id),
    },
  ];

  const addEntries: KitMenuEntry[] = [
    { kind: 'section', id: 'new', label: 'New view' },
    ...viewTypes.map(
      (type: ViewType): KitMenuEntry => ({
        id: type,
        label: viewTypeLabels[type],
        icon: <ViewIcon type={type} />,
        run: () =>
          attempt(() => {
            const view = store.addView(databaseId, viewSet, type, { afterId: views[views.length - 1]?.id ?? null });
            onChoose(view.id);
          }),
      }),
    ),
  ];

  const menuView = menu ? views.find((v) => v.id === menu.viewId) : undefined;

  return (
    <div className="db-tabs" role="tablist" aria-label="Views" ref={listRef}>
      {views.map((view) =>
        renaming === view.id ? (
          <RenameField
            key={view.id}
            initial={view.name}
            onDone={(name) => {
              setRenaming(null);
              if (name !== null && name.trim() !== '') store.updateView(databaseId, view.id, { name: name.trim() });
            }}
          />
        ) : (
          <button
            key={view.id}
            type="button"
            role="tab"
            data-view-tab={view.id}
            hidden={shown ? !shown.has(view.id) : undefined}
            aria-selected={view.id === active.id}
            className={`db-tab${view.id === active.id ? ' active' : ''}`}
            onClick={(e) => {
              if (view.id === active.id) setMenu({ viewId: view.id, anchor: e.currentTarget });
              else onChoose(view.id);
            }}
            onContextMenu={(e) => {
              e.preventDefault();
              setMenu({ viewId: view.id, anchor: e.currentTarget });
            }}
          >
            <ViewIcon type={view.type} />
            <span className="db-tab-name">{view.name}</span>
            {view.id === active.id && <ChevronDown size={12} aria-hidden="true" />}
          </button>
        ),
      )}
      {hiddenViews.length > 0 && (
        <button
          type="button"
          className="db-tab db-tab-more"
          aria-label={`${hiddenViews.length} more views`}
          aria-haspopup="menu"
          title="More views"
          style={{ width: MORE_WIDTH }}
          onClick={(e) => setMore(e.currentTarget)}
        >
          <MoreHorizontal size={14} aria-hidden="true" />
          <span>{hiddenViews.length}</span>
        </button>
      )}
      {editable && hiddenViews.length === 0 && (
        <button type="button" className="db-icon-button" aria-label="Add a view" title="Add a view" onClick={(e) => setAdding(e.currentTarget)}>
          <Plus size={14} aria-hidden="true" />
        </button>
      )}
      {menu && menuView && <Menu label="View actions" anchor={menu.anchor} entries={actions(menuView, menu.anchor)} onClose={() => setMenu(null)} />}
 {more && (
        <Menu
          label="More views"
          anchor={more}
          onClose={() => setMore(null)}
          entries={[
            ...hiddenViews.map((v): KitMenuEntry => ({ id: v.id, label: v.name, icon: <ViewIcon type={v.type} />, run: () => onChoose(v.id) })),
            // With the bar full, "Add a view" lives here.
            ...(editable
              ? ([
                  { kind: 'separator', id: 'sep' },
                  { id: 'add', label: 'Add a view', icon: <Plus size={14} aria-hidden="true" />, run: () => setAdding(more) },
                ] satisfies KitMenuEntry[])
              : []),
          ]}
        />
      )}
      {adding && <Menu label="Add a view" anchor={adding} entries={addEntries} onClose={() => setAdding(null)} />}
    </div>
  );
}

/** The tab as a text field: Enter or leaving stores, Escape cancels (null). */
function RenameField({ initial, onDone }: { initial: string; onDone(name: string | null): void }) {
  const [text, setText] = useState(initial);
  const [done, setDone] = useState(false);
  const finish = (name: string | null) => {
    if (done) return;
    setDone(true);
    onDone(name);
  };
  return (
    <input
      className="db-tab-input"
      aria-label="View name"
      value={text}
      autoFocus
      onFocus={(e) => e.currentTarget.select()}
      onChange={(e) => setText(e.target.value)}
      onBlur={() => finish(text)}
      onKeyDown={(e) => {
        if (e.key === 'Enter') {
          e.preventDefault();
          finish(text);
        } else if (e.key === 'Escape') {
          e.preventDefault();
          e.stopPropagation();
          finish(null);
        }
      }}
    />
  );
}

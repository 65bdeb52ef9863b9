import { ArrowUpDown, ChevronDown, Database as DatabaseIcon, ExternalLink, Filter, Search, Settings2, X } from 'lucide-react';
import { useState } from 'react';
import { prefs } from '../../core/prefs/prefs';
import { navigate, pageAddress } from '../../core/prefs/routes';
import { toast } from '../../core/shared/toast';
import type { DatabaseStore } from '../model/store';
import { LINK_SET_PREFIX, type Database, type View } from '../model/types';
import { countRules } from '../query/filter';
import { runView } from '../query/runView';
import { attempt } from './attempt';
import { activeViewOf, rememberView, viewPrefKey } from './activeView';
import type { NewRowRequest, ViewContext } from './context';
import { FilterPanel } from './FilterPanel';
import { useViewKit, type KitMenuEntry } from './kit';
import { LAYOUT_VIEWS } from './layouts';
import { PropertyMenu, TypeList } from './PropertyMenu';
import { rowActionEntries } from './rowActions';
import { emptyResultText, filterButtonLabel, filterChipLabel, showsEmptyText, sourceButtonLabel } from './shellText';
import { SortPanel } from './SortPanel';
import { sortChipLabel } from './sortEdit';
import { templateEntries } from './templateMenu';
import { useStore } from '../../core/react/useStore';
import { ViewSettings, type SettingsTab } from './ViewSettings';
import { ViewTabs } from './ViewTabs';
import './databaseView.css';

export interface DatabaseViewProps {
  store: DatabaseStore;
  databaseId: string;
  viewSet: string;
  inline: boolean;
  editable?: boolean;
}

/** One view set of a database: tabs, toolbar, the active layout and the panels that edit it. */
export function DatabaseView({ store, databaseId, viewSet, inline, editable = true }: DatabaseViewProps) {
  const database = useStore(store, (s) => s.database(databaseId), [databaseId]);
  // The remembered tab lives in the preferences: a choice there redraws.
  const remembered = useStore(prefs, (p) => p.get().dbViews);
  if (!database) return <p className="db-message">This database was deleted.</p>;
  const views = store.views(database.id, viewSet);
  if (views.length === 0) {
    return (
      <div className="db-view">
        <button type="button" className="btn" disabled={!editable} onClick={() => store.ensureLinkedViews(database.id, viewSet, 'table')}>
          Add a view
        </button>
      </div>
    );
  }
  const active = activeViewOf(views, remembered[viewPrefKey(database.id, viewSet)]) ?? views[0];
  return (
    <DatabaseViewBody
      key={`${database.id}:${viewSet}`}
      store={store}
      database={database}
      viewSet={viewSet}
      views={views}
      view={active}
      inline={inline}
      editable={editable}
    />
  );
}

type Panel = { kind: 'filter' | 'sort' | 'settings'; anchor: HTMLElement; tab?: SettingsTab } | null;

interface BodyProps {
  store: DatabaseStore;
  database: Database;
  viewSet: string;
  views: readonly View[];
  view: View;
  inline: boolean;
  editable: boolean;
}

function DatabaseViewBody({ store, database, viewSet, views, view, inline, editable }: BodyProps) {
  const { Menu, Popover } = useViewKit();
  const [search, setSearch] = useState<string | null>(null);
  const [panel, setPanel] = useState<Panel>(null);
  const [propertyMenu, setPropertyMenu] = useState<{ propertyId: string; anchor: HTMLElement; fromView: boolean } | null>(null);
  const [rowMenu, setRowMenu] = useState<{ rowId: string; anchor: HTMLElement } | null>(null);
  const [typeList, setTypeList] = useState<HTMLElement | null>(null);
  const [newMenu, setNewMenu] = useState<HTMLElement | null>(null);
  const [editTitleOf, setEditTitleOf] = useState<string | null>(null);

  const computer = store.computer();
  const result = runView(database, view, store.rows(database.id), computer, { search: search ?? '', me: store.workspace.actor });
  const rules = countRules(view.filter);
  const chips = view.sorts.map((s) => ({ sort: s, label: sortChipLabel(database, s) })).filter((c) => c.label !== null);

  const choose = (viewId: string) => rememberView(prefs, database.id, viewSet, viewId);
  const openRow = (rowId: string) => navigate(pageAddress(rowId));
  const newRow = (request: NewRowRequest = {}): string => {
    const id = store.addRow(database.id, {
      viewId: view.id,
      values: request.values ? { ...request.values } : undefined,
      templateId: request.templateId,
      afterId: request.afterId ?? undefined,
    });
    if (search !== null) setSearch(null);
    if (request.open) openRow(id);
    else if (view.type === 'table') setEditTitleOf(id);
    return id;
  };

  const ctx: ViewContext = {
    store,
    database,
    view,
    result,
    computer,
    editable,
    manualOrder: view.sorts.length === 0,
    openRow,
    newRow,
    openPropertyMenu: (propertyId, anchor) => setPropertyMenu({ propertyId, anchor, fromView: true }),
    openRowActions: (rowId, anchor) => setRowMenu({ rowId, anchor }),
    addProperty: editable ? (anchor) => setTypeList(anchor) : undefined,
    editTitleOf,
  };

  const Layout = LAYOUT_VIEWS[view.type];
  const openPanel = (kind: 'filter' | 'sort' | 'settings', anchor: HTMLElement, tab?: SettingsTab) =>
    setPanel((p) => (p && p.kind === kind && p.anchor === anchor && !tab ? null : { kind, anchor, tab }));
  const newEntries: KitMenuEntry[] = templateEntries(store, database, view, {
    newRow: (templateId) => attempt(() => void newRow({ templateId, open: true })),
    openPage: openRow,
    manageTemplates: (anchor) => setPanel({ kind: 'settings', anchor, tab: 'templates' }),
    anchor: newMenu,
  });

  return (
    <div className={`db-view${inline ? ' inline' : ''}`}>
      {inline && <TitleRow store={store} database={database} viewSet={viewSet} editable={editable} />}
      <div className="db-viewbar">
        <ViewTabs
          store={store}
          databaseId={database.id}
          hostPageId={database.hostPageId}
          viewSet={viewSet}
          views={views}
          active={view}
          editable={editable}
          onChoose={choose}
          onEditView={(anchor) => setPanel({ kind: 'settings', anchor })}
        />
        <div className="db-toolbar" role="toolbar" aria-label="View tools">
          <button type="button" className={`db-tool${rules > 0 ? ' on' : ''}`} aria-label={filterButtonLabel(rules)} title="Filter" onClick={(e) => openPanel('filter', e.currentTarget)}>
            <Filter size={14} aria-hidden="true" />
            <span>Filter</span>
            {rules > 0 && <span className="db-badge">{rules}</span>}
          </button>
          <button type="button" className={`db-tool${view.sorts.length > 0 ? ' on' : ''}`} title="Sort" onClick={(e) => openPanel('sort', e.currentTarget)}>
            <ArrowUpDown size={14} aria-hidden="true" />
            <span>Sort</span>
            {view.sorts.length > 0 && <span className="db-badge">{view.sorts.length}</span>}
          </button>
          {search === null ? (
            <button type="button" className="db-tool" aria-label="Search" title="Search" onClick={() => setSearch('')}>
              <Search size={14} aria-hidden="true" />
            </button>
          ) : (
            <span className="db-search">
              <Search size={14} aria-hidden="true" />
              <input
                aria-label="Search in view"
                placeholder="Type to search…"
                value={search}
                autoFocus
                onChange={(e) => setSearch(e.target.value)}
                onKeyDown={(e) => {
                  if (e.key === 'Escape') {
                    e.stopPropagation();
                    setSearch(null);
                  }
                }}
              />
              <button type="button" className="db-icon-button" aria-label="Close search" onClick={() => setSearch(null)}>
                <X size={12} aria-hidden="true" />
              </button>
            </span>
          )}
          <button type="button" className="db-tool" aria-label="View settings" title="View settings" onClick={(e) => openPanel('settings', e.currentTarget)}>
            <Settings2 size={14} aria-hidden="true" />
          </button>
          {editable && (
            <span className="db-new">
              <button type="button" className="btn btn-primary btn-small" onClick={() => attempt(() => void newRow({ open: view.type !== 'table' && view.type !== 'board' }))}>
                New
              </button>
              <button type="button" className="btn btn-primary btn-small db-new-caret" aria-label="New from a template" onClick={(e) => setNewMenu(e.currentTarget)}>
                <ChevronDown size={12} aria-hidden="true" />
              </button>
            </span>
          )}
        </div>
      </div>
      {(chips.length > 0 || rules > 0) && (
        <div className="db-chips">
          {chips.map(({ sort, label }) => (
            <button key={sort.propertyId} type="button" className="db-chip" onClick={(e) => openPanel('sort', e.currentTarget)}>
              {label}
            </button>
          ))}
          {rules > 0 && (
            <button type="button" className="db-chip" onClick={(e) => openPanel('filter', e.currentTarget)}>
              {filterChipLabel(rules)}
            </button>
          )}
        </div>
      )}
      <div className="db-layout">
        {Layout ? <Layout ctx={ctx} /> : <p className="db-message">This layout isn’t available in this version yet.</p>}
      </div>
      {result.rows.length === 0 && showsEmptyText(view.type) && (
        <p className="db-empty">{emptyResultText(search ?? '', view.filter !== null && rules > 0)}</p>
      )}

      {panel?.kind === 'filter' && (
        <Popover label="Filters" anchor={panel.anchor} onClose={() => setPanel(null)} className="db-popover">
          <FilterPanel store={store} database={database} view={view} editable={editable} />
        </Popover>
      )}
      {panel?.kind === 'sort' && (
        <Popover label="Sorts" anchor={panel.anchor} onClose={() => setPanel(null)} className="db-popover">
          <SortPanel store={store} database={database} view={view} editable={editable} />
        </Popover>
      )}
      {panel?.kind === 'settings' && (
        <Popover label="View settings" anchor={panel.anchor} onClose={() => setPanel(null)} className="db-popover db-settings-popover">
          <ViewSettings
            store={store}
            database={database}
            view={view}
            editable={editable}
            initialTab={panel.tab}
            openPage={openRow}
          />
        </Popover>
      )}
      {propertyMenu && (
        <PropertyMenu
          store={store}
          database={database}
          propertyId={propertyMenu.propertyId}
          view={propertyMenu.fromView ? view : undefined}
          anchor={propertyMenu.anchor}
          editable={editable}
          onClose={() => setPropertyMenu(null)}
          onFilter={() => setPanel({ kind: 'filter', anchor: propertyMenu.anchor })}
        />
      )}
      {typeList && (
        <TypeList
          anchor={typeList}
          onClose={() => setTypeList(null)}
          onChoose={(type) =>
            attempt(() => {
              const added = store.addProperty(database.id, { type, viewId: view.id });
              setPropertyMenu({ propertyId: added.id, anchor: typeList, fromView: true });
            })
          }
        />
      )}
      {rowMenu && (
        <Menu
          label="Page actions"
          anchor={rowMenu.anchor}
          onClose={() => setRowMenu(null)}
          entries={rowActionEntries(rowMenu.rowId, { store, toast, openRow }, editable)}
        />
      )}
      {newMenu && <Menu label="New page from" anchor={newMenu} onClose={() => setNewMenu(null)} entries={newEntries} />}
    </div>
  );
}

/** An inline database's head: the linked view's source, the icon and the name. */
function TitleRow({ store, database, viewSet, editable }: { store: DatabaseStore; database: Database; viewSet: string; editable: boolean }) {
  const host = store.workspace.getPage(database.hostPageId);
  return (
    <div className="db-title-row">
      {viewSet.startsWith(LINK_SET_PREFIX) && (
        <button
          type="button"
          className="db-icon-button"
          aria-label={sourceButtonLabel(host)}
          title="Linked view: open the source"
          onClick={() => navigate(pageAddress(database.hostPageId))}
        >
          <ExternalLink size={14} aria-hidden="true" />
        </button>
      )}
      <span className="db-title-icon" aria-hidden="true">
        {database.icon ?? <DatabaseIcon size={16} />}
      </span>
      <input
        className="db-name"
        aria-label="Database name"
        placeholder="Untitled"
        value={database.name}
        readOnly={!editable}
        onChange={(e) => store.setName(database.id, e.target.value)}
      />
    </div>
  );
}

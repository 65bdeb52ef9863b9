// View operations. Views belong to sets ("main", "link:…"); each set keeps at
// least one view once it has one.
import { newId, ID_LENGTH } from '../../core/shared/newId';
import { TITLE_ID, viewDefaults } from './defaults';
import { plain } from './entry';
import { keyAfter, keyBefore } from './placement';
import { propertiesOf, viewsOf, writeView } from './records';
import type { StoreCore as DatabaseStore } from './storeCore';
import { viewTypeLabels } from './types';
import type { ChartSpec, Property, PropertyType, View, ViewPatch, ViewType } from './types';

const GROUPABLE: readonly PropertyType[] = ['status', 'select', 'multi_select', 'person', 'checkbox'];
const CHARTABLE: readonly PropertyType[] = ['status', 'select', 'multi_select', 'person', 'checkbox', 'date'];

/**
 * The property named by `propertyId` when its type is one of `types`; else the
 * first non-title property of the first of `types` that has one.
 */
function preferred(list: readonly Property[], types: readonly PropertyType[], propertyId?: string | null): Property | null {
  const named = propertyId ? list.find((p) => p.id === propertyId) : undefined;
  if (named && types.includes(named.type)) return named;
  for (const type of types) {
    const found = list.find((p) => p.id !== TITLE_ID && p.type === type);
    if (found) return found;
  }
  return null;
}

export function setViews(store: DatabaseStore, databaseId: string, set: string): View[] {
  return viewsOf(store, databaseId).filter((v) => v.set === set);
}

export function addView(
  store: DatabaseStore,
  databaseId: string,
  set: string,
  type: ViewType,
  options: { afterId?: string | null; name?: string; propertyId?: string | null } = {},
): View {
  store.dbMap(databaseId);
  return store.transact(() => {
    const siblings = setViews(store, databaseId, set);
    let view = viewDefaults(newId(ID_LENGTH.view), type, set, keyAfter(siblings, options.afterId), options.name);
    const list = (): Property[] => propertiesOf(store, databaseId);
    const nonTitle = (): Property[] => list().filter((p) => p.id !== TITLE_ID);
    switch (type) {
      case 'table':
        view = { ...view, visible: nonTitle().map((p) => p.id) };
        break;
      case 'board': {
        const group =
          preferred(list(), GROUPABLE, options.propertyId) ?? store.addProperty(databaseId, { type: 'status', name: 'Status' });
        const shown = nonTitle()
          .filter((p) => p.id !== group.id && ['multi_select', 'person', 'date'].includes(p.type))
          .slice(0, 2);
        view = { ...view, groupBy: { propertyId: group.id, hidden: [], order: [] }, visible: shown.map((p) => p.id) };
        break;
      }
      case 'list':
      case 'gallery': {
        const shown = list()
          .filter((p) => ['multi_select', 'select', 'status', 'date', 'person'].includes(p.type))
          .slice(0, 3);
        view = { ...view, visible: shown.map((p) => p.id) };
        break;
      }
      case 'calendar':
      case 'timeline': {
        const date =
          preferred(list(), ['date'], options.propertyId) ??
          store.addProperty(databaseId, { type: 'date', name: type === 'timeline' ? 'Dates' : 'Date' });
        view = { ...view, dateProperty: date.id, endDateProperty: null, visible: [] };
        break;
      }
      case 'chart': {
        const x = preferred(list(), CHARTABLE, options.propertyId);
        const chart: ChartSpec = {
          kind: 'bar',
          xProperty: x?.id ?? null,
          y: { fn: 'count' },
          sort: 'manual',
          showLegend: true,
          showLabels: false,
          color: 'auto',
        };
        view = { ...view, chart };
        break;
      }
    }
    writeView(store, databaseId, view);
    return store.view(databaseId, view.id) as View;
  });
}

/** Merges a patch into a view; nothing for a missing view. */
export function updateView(store: DatabaseStore, databaseId: string, viewId: string, patch: ViewPatch): void {
  const view = store.view(databaseId, viewId);
  if (!view) return;
  const { id: _id, ...rest } = patch as ViewPatch & { id?: string };
  const next = { ...view, ...plain(rest) };
  // The title always shows first; it is never one of the listed properties.
  if (Array.isArray(next.visible) && next.visible.includes(TITLE_ID)) next.visible = next.visible.filter((p) => p !== TITLE_ID);
  store.transact(() => writeView(store, databaseId, next));
}

/** Switches a view's layout, keeping what still applies and filling the rest as a new view would. */
export function changeViewType(store: DatabaseStore, databaseId: string, viewId: string, type: ViewType): void {
  const view = store.view(databaseId, viewId);
  if (!view || view.type === type) return;
  store.transact(() => {
    const temp = addView(store, databaseId, `tmp:${viewId}`, type);
    store.viewMap(databaseId).delete(temp.id);
    const nonTitle = propertiesOf(store, databaseId)
      .filter((p) => p.id !== TITLE_ID)
      .map((p) => p.id);
    let next: View = {
      ...view,
      type,
      name: view.name === viewTypeLabels[view.type] ? viewTypeLabels[type] : view.name,
      groupBy: type === 'board' ? (view.groupBy ?? temp.groupBy) : view.groupBy,
      visible: type === 'table' ? nonTitle : view.visible.length > 0 ? view.visible : temp.visible,
      cardPreview: type === 'gallery' && view.cardPreview === 'none' ? 'cover' : view.cardPreview,
    };
    const dateProperty = view.dateProperty ?? temp.dateProperty;
    if (dateProperty !== undefined) next = { ...next, dateProperty };
    const chart = view.chart ?? temp.chart;
    if (chart !== undefined) next = { ...next, chart };
    if (next.endDateProperty === undefined && temp.endDateProperty !== undefined) next = { ...next, endDateProperty: temp.endDateProperty };
    writeView(store, databaseId, next);
  });
}

/** Deletes a view unless it is missing or the last of its set. */
export function deleteView(store: DatabaseStore, databaseId: string, viewId: string): boolean {
  const view = store.view(databaseId, viewId);
  if (!view) return false;
  if (setViews(store, databaseId, view.set).length <= 1) return false;
  store.transact(() => store.viewMap(databaseId).delete(viewId));
  return true;
}

export function duplicateView(store: DatabaseStore, databaseId: string, viewId: string): View | null {
  const view = store.view(databaseId, viewId);
  if (!view) return null;
  const copy: View = {
    ...plain(view),
    id: newId(ID_LENGTH.view),
    name: `${view.name} (copy)`,
    order: keyAfter(setViews(store, databaseId, view.set), viewId),
  };
  store.transact(() => writeView(store, databaseId, copy));
  return store.view(databaseId, copy.id);
}

export function moveView(store: DatabaseStore, databaseId: string, viewId: string, beforeId: string | null): void {
  const view = store.view(databaseId, viewId);
  if (!view) return;
  const order = keyBefore(setViews(store, databaseId, view.set), viewId, beforeId);
  if (order !== view.order) store.transact(() => writeView(store, databaseId, { ...view, order }));
}

/** The views of a set, adding one of the given layout when the set is empty. */
export function ensureLinkedViews(store: DatabaseStore, databaseId: string, set: string, type: ViewType): View[] {
  const existing = setViews(store, databaseId, set);
  if (existing.length > 0) return existing;
  addView(store, databaseId, set, type);
  return setViews(store, databaseId, set);
}

export function copyViewSet(store: DatabaseStore, databaseId: string, fromSet: string, toSet: string): View[] {
  const source = setViews(store, databaseId, fromSet);
  store.transact(() => {
    for (const view of source) writeView(store, databaseId, { ...plain(view), id: newId(ID_LENGTH.view), set: toSet });
  });
  return setViews(store, databaseId, toSet);
}

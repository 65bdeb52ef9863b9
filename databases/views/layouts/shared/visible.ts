import type { Database, Property, View } from '../../../model/types';

/** The view's shown properties: `visible` ids naming existing properties other than the title, in that order. */
export function visibleProperties(database: Database, view: Pick<View, 'visible'>): Property[] {
  const ids = Array.isArray(view.visible) ? view.visible : [];
  const out: Property[] = [];
  for (const id of ids) {
    const p = database.properties.find((x) => x.id === id);
    if (p && p.type !== 'title' && !out.includes(p)) out.push(p);
  }
  return out;
}

/** The title property of a database, when it has one. */
export function titleProperty(database: Database): Property | null {
  return database.properties.find((p) => p.type === 'title') ?? null;
}

/** Whether the view shows page icons (on unless turned off). */
export function showsIcons(view: Pick<View, 'showIcons'>): boolean {
  return view.showIcons !== false;
}

// Row templates: pages under the host page with `templateOf` set.
import { WORKSPACE_TEMPLATES } from '../../core/workspace/page';
import { plain } from './entry';
import { viewsOf, writeView } from './records';
import type { StoreCore as DatabaseStore } from './storeCore';

export function createTemplate(store: DatabaseStore, databaseId: string, title: string): string {
  const host = store.dbMap(databaseId).get('hostPageId');
  return store.workspace.createPage({ parentId: typeof host === 'string' ? host : null, templateOf: databaseId, title }).id;
}

export function duplicateTemplate(store: DatabaseStore, templateId: string): string {
  const page = store.workspace.getPage(templateId);
  if (!page?.templateOf || page.templateOf === WORKSPACE_TEMPLATES) throw new Error('Not a template');
  const copy = store.workspace.createPage({
    parentId: page.parentId,
    templateOf: page.templateOf,
    title: `${page.title} (copy)`,
    icon: page.icon,
    props: plain({ ...page.props }),
    afterId: templateId,
  });
  void Promise.resolve()
    .then(() => store.effects.copyContent?.(templateId, copy.id))
    .catch((error: unknown) => console.error('[databases] copying template content failed:', error));
  return copy.id;
}

/** Trashes a template and stops every view from using it as the default. */
export function deleteTemplate(store: DatabaseStore, templateId: string): void {
  const page = store.workspace.getPage(templateId);
  if (!page?.templateOf || page.templateOf === WORKSPACE_TEMPLATES) return;
  const databaseId = page.templateOf;
  store.transact(() => {
    if (store.hasDatabase(databaseId)) {
      for (const view of viewsOf(store, databaseId)) {
        if (view.defaultTemplateId === templateId) writeView(store, databaseId, { ...view, defaultTemplateId: null });
      }
    }
    store.workspace.deletePages([templateId]);
  });
}

/** Makes a template (or none) the default of every view of the database, all sets included. */
export function setDefaultTemplate(store: DatabaseStore, databaseId: string, templateId: string | null): void {
  store.transact(() => {
    for (const view of viewsOf(store, databaseId)) writeView(store, databaseId, { ...view, defaultTemplateId: templateId });
  });
}

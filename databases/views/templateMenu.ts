// The "New page from" menu under the caret beside "New".
import type { DatabaseStore } from '../model/store';
import type { Database, View } from '../model/types';
import type { KitMenuEntry } from './kit';

export interface TemplateMenuHooks {
  /** Adds a row from a template (null: none) and opens it. */
  newRow(templateId: string | null): void;
  openPage(pageId: string): void;
  manageTemplates(anchor: HTMLElement): void;
  anchor: HTMLElement | null;
}

/** A template's title in lists. */
export function templateTitle(title: string): string {
  return title || 'Untitled template';
}

export function templateEntries(store: DatabaseStore, database: Database, view: View, hooks: TemplateMenuHooks): KitMenuEntry[] {
  const templates = store.templates(database.id);
  return [
    { kind: 'section', id: 'templates', label: 'Templates' },
    { id: 'empty', label: 'Empty page', run: () => hooks.newRow(null) },
    ...templates.map(
      (t): KitMenuEntry => ({
        id: `t:${t.id}`,
        label: templateTitle(t.title),
        icon: t.icon ?? '📄',
        selected: view.defaultTemplateId === t.id,
        hint: view.defaultTemplateId === t.id ? 'Default' : undefined,
        run: () => hooks.newRow(t.id),
      }),
    ),
    { kind: 'separator', id: 'sep' },
    { id: 'new-template', label: 'New template', run: () => hooks.openPage(store.createTemplate(database.id)) },
    {
      id: 'manage',
      label: 'Manage templates',
      run: () => {
        if (hooks.anchor) hooks.manageTemplates(hooks.anchor);
      },
    },
  ];
}

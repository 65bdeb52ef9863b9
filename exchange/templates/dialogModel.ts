// What the templates dialog lists and previews, and what choosing a template does.
// The view only draws these.
import { relativeTime } from '../../core/shared/relativeTime';
import type { Page } from '../../core/workspace/page';
import type { BuiltInTemplate } from './catalogue';
import type { Clock, TemplateApp } from './recipe';

export const MY_TEMPLATES = 'My templates';
export const NO_WORKSPACE_TEMPLATES = 'Use “Save as template” in any page’s menu to add your own.';
export const WHAT_YOU_GET = 'What you get';
export const USE_TEMPLATE = 'Use template';
export const ADDING = 'Adding…';
export const DELETE_TEMPLATE = 'Delete template';
export const TEMPLATE_DELETED = 'Template deleted';
export const ADD_FAILED = "Couldn't add the template";
export const UNTITLED = 'Untitled';

/** What is selected: a built-in template or a workspace template, by id. */
export type TemplateChoice = { readonly kind: 'builtIn'; readonly id: string } | { readonly kind: 'workspace'; readonly id: string };

export interface TemplateListItem {
  readonly choice: TemplateChoice;
  /** A built-in template's emoji; a workspace template draws its page's icon. */
  readonly icon: string | null;
  readonly page: Page | null;
  readonly label: string;
}

export interface TemplateListGroup {
  readonly title: string;
  readonly items: readonly TemplateListItem[];
  /** Shown in place of an empty list. */
  readonly note: string | null;
}

const titleOf = (page: Page): string => page.title || UNTITLED;

/** The list: one group per category in order of first appearance, then the workspace templates. */
export function templateGroups(builtIns: readonly BuiltInTemplate[], workspaceTemplates: readonly Page[]): TemplateListGroup[] {
  const groups = new Map<string, TemplateListItem[]>();
  for (const t of builtIns) {
    const items = groups.get(t.category) ?? [];
    items.push({ choice: { kind: 'builtIn', id: t.id }, icon: t.icon, page: null, label: t.name });
    groups.set(t.category, items);
  }
  const mine = workspaceTemplates.map(
    (page): TemplateListItem => ({ choice: { kind: 'workspace', id: page.id }, icon: page.icon, page, label: titleOf(page) }),
  );
  return [
    ...[...groups].map(([title, items]) => ({ title, items, note: null })),
    { title: MY_TEMPLATES, items: mine, note: mine.length === 0 ? NO_WORKSPACE_TEMPLATES : null },
  ];
}

/** The choice selected when the dialog opens, and again after a deletion. */
export function firstChoice(builtIns: readonly BuiltInTemplate[]): TemplateChoice | null {
  return builtIns.length > 0 ? { kind: 'builtIn', id: builtIns[0].id } : null;
}

export function sameChoice(a: TemplateChoice | null, b: TemplateChoice | null): boolean {
  return a !== null && b !== null && a.kind === b.kind && a.id === b.id;
}

export type TemplatePreview =
  | { readonly kind: 'builtIn'; readonly icon: string; readonly title: string; readonly description: string; readonly includes: readonly string[] }
  | { readonly kind: 'workspace'; readonly page: Page; readonly title: string; readonly text: string };

/** The right-hand side for a choice; null when it names nothing that exists (a template deleted meanwhile). */
export function templatePreview(
  choice: TemplateChoice | null,
  builtIns: readonly BuiltInTemplate[],
  workspaceTemplates: readonly Page[],
  now: number,
): TemplatePreview | null {
  if (!choice) return null;
  if (choice.kind === 'builtIn') {
    const t = builtIns.find((b) => b.id === choice.id);
    return t ? { kind: 'builtIn', icon: t.icon, title: t.name, description: t.description, includes: t.includes } : null;
  }
  const page = workspaceTemplates.find((p) => p.id === choice.id);
  if (!page) return null;
  return {
    kind: 'workspace',
    page,
    title: titleOf(page),
    text: `Saved ${relativeTime(page.createdAt, now)}. Using it makes a copy with all its sub-pages and databases.`,
  };
}

/** What using a template needs: the parts a build step takes, and the copy of a workspace template. */
export interface TemplateUser extends TemplateApp {
  useTemplate(templateId: string, parentId: string | null): Promise<string>;
}

/**
 * Makes the chosen template's pages under the parent. Returns the page to open
 * and the toast to show; fails with the message to show.
 */
export async function applyTemplate(
  app: TemplateUser,
  choice: TemplateChoice,
  parentId: string | null,
  builtIns: readonly BuiltInTemplate[],
  now?: Clock,
): Promise<{ pageId: string; message: string }> {
  let name: string;
  let pageId: string;
  if (choice.kind === 'builtIn') {
    const t = builtIns.find((b) => b.id === choice.id);
    if (!t) throw new Error(ADD_FAILED);
    name = t.name;
    pageId = await t.build(app, parentId, now);
  } else {
    const page = app.store.getPage(choice.id);
    if (!page) throw new Error(ADD_FAILED);
    name = page.title || 'template';
    pageId = await app.useTemplate(choice.id, parentId);
  }
  return { pageId, message: `Added “${name}”` };
}

/** The message of a failure, for the toast. */
export function failureText(error: unknown): string {
  return error instanceof Error && error.message ? error.message : ADD_FAILED;
}

import { describe, expect, it, vi } from 'vitest';
import type { Page } from '../../core/workspace/page';
import type { BuiltInTemplate } from './catalogue';
import {
  applyTemplate,
  failureText,
  firstChoice,
  NO_WORKSPACE_TEMPLATES,
  templateGroups,
  templatePreview,
  type TemplateUser,
} from './dialogModel';

const NOW = Date.UTC(2026, 2, 5, 12);
const builtIn = (id: string, category: BuiltInTemplate['category'], build = vi.fn(async () => `page-of-${id}`)): BuiltInTemplate => ({
  id,
  name: `Name ${id}`,
  icon: '⭐',
  category,
  description: `About ${id}`,
  includes: [`${id} one`, `${id} two`],
  build,
});
const page = (id: string, title: string, createdAt = NOW - 3 * 3_600_000, extra: Partial<Page> = {}) =>
  ({ id, title, icon: null, createdAt, databaseId: null, kind: null, ...extra }) as unknown as Page;

const catalogue = [builtIn('a', 'Work'), builtIn('b', 'Planning'), builtIn('c', 'Work'), builtIn('d', 'Personal')];

describe('the list', () => {
  it('groups built-ins by category in order of first appearance, then the workspace templates in the order given', () => {
    const groups = templateGroups(catalogue, [page('t2', 'Newer', NOW, { icon: '🧪' }), page('t1', '')]);
    expect(groups.map((g) => [g.title, g.items.map((i) => i.label), g.note])).toEqual([
      ['Work', ['Name a', 'Name c'], null],
      ['Planning', ['Name b'], null],
      ['Personal', ['Name d'], null],
      ['My templates', ['Newer', 'Untitled'], null],
    ]);
    expect(groups[3].items.map((i) => [i.choice, i.icon])).toEqual([
      [{ kind: 'workspace', id: 't2' }, '🧪'],
      [{ kind: 'workspace', id: 't1' }, null],
    ]);
  });

  it('says how to add one when there are no workspace templates', () => {
    const mine = templateGroups(catalogue, []).at(-1)!;
    expect([mine.title, mine.items, mine.note]).toEqual(['My templates', [], NO_WORKSPACE_TEMPLATES]);
    expect(NO_WORKSPACE_TEMPLATES).toBe('Use “Save as template” in any page’s menu to add your own.');
  });

  it('selects the first built-in template first, and nothing when there is none', () => {
    expect(firstChoice(catalogue)).toEqual({ kind: 'builtIn', id: 'a' });
    expect(firstChoice([])).toBeNull();
  });
});

describe('the preview', () => {
  it('shows a built-in template with its description and what you get', () => {
    expect(templatePreview({ kind: 'builtIn', id: 'b' }, catalogue, [], NOW)).toEqual({
      kind: 'builtIn',
      icon: '⭐',
      title: 'Name b',
      description: 'About b',
      includes: ['b one', 'b two'],
    });
  });

  it.each([
    [NOW - 10_000, 'Saved just now.'],
    [NOW - 3 * 3_600_000, 'Saved 3 hours ago.'],
    [NOW - 86_400_000, 'Saved Yesterday.'],
  ])('shows a workspace template saved at %d as "%s …"', (createdAt, start) => {
    const preview = templatePreview({ kind: 'workspace', id: 't' }, catalogue, [page('t', '', createdAt)], NOW);
    expect(preview).toMatchObject({ kind: 'workspace', title: 'Untitled' });
    expect(preview?.kind === 'workspace' && preview.text).toBe(`${start} Using it makes a copy with all its sub-pages and databases.`);
  });

  it('shows nothing for a choice that no longer exists', () => {
    expect(templatePreview({ kind: 'workspace', id: 'gone' }, catalogue, [page('t', 'T')], NOW)).toBeNull();
    expect(templatePreview({ kind: 'builtIn', id: 'gone' }, catalogue, [], NOW)).toBeNull();
    expect(templatePreview(null, catalogue, [], NOW)).toBeNull();
  });
});

describe('using a template', () => {
  const user = (pages: Record<string, Page>, useTemplate = vi.fn(async () => 'copy')) =>
    ({ store: { getPage: (id: string) => pages[id] }, useTemplate }) as unknown as TemplateUser & { useTemplate: typeof useTemplate };

  it('builds a built-in template under the parent and names it in the toast', async () => {
    const build = vi.fn(async () => 'made');
    const app = user({});
    const clock = () => NOW;
    const result = await applyTemplate(app, { kind: 'builtIn', id: 'x' }, 'parent', [builtIn('x', 'Work', build)], clock);
    expect(build).toHaveBeenCalledWith(app, 'parent', clock);
    expect(result).toEqual({ pageId: 'made', message: 'Added “Name x”' });
  });

  it.each([
    ['Weekly review', 'Added “Weekly review”'],
    ['', 'Added “template”'],
  ])('copies a workspace template titled "%s" and says "%s"', async (title, message) => {
    const app = user({ t: page('t', title) });
    expect(await applyTemplate(app, { kind: 'workspace', id: 't' }, null, catalogue)).toEqual({ pageId: 'copy', message });
    expect(app.useTemplate).toHaveBeenCalledWith('t', null);
  });

  it('fails with the message to show', async () => {
    const failing = builtIn('x', 'Work', vi.fn(async () => Promise.reject(new Error('Unknown database db1'))));
    const error = await applyTemplate(user({}), { kind: 'builtIn', id: 'x' }, null, [failing]).catch((e: unknown) => e);
    expect(failureText(error)).toBe('Unknown database db1');
    const missing = await applyTemplate(user({}), { kind: 'workspace', id: 'gone' }, null, catalogue).catch((e: unknown) => e);
    expect(failureText(missing)).toBe("Couldn't add the template");
    expect(failureText('nonsense')).toBe("Couldn't add the template");
    expect(failureText(new Error(''))).toBe("Couldn't add the template");
  });
});

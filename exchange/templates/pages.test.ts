import { afterEach, describe, expect, it } from 'vitest';
import { buildTeamWiki, buildWeeklyPlan, weekTitle } from './pages';
import { nodesOf, outline, templateTestApp, type TemplateTestApp } from './testApp';

let app: TemplateTestApp | null = null;
const open = async (start = new Date(2026, 2, 5, 9, 30).getTime()) => (app = await templateTestApp(start));
afterEach(() => app?.dispose());

const todo = ['taskItem', 'paragraph:'];
const day = (name: string) => [`heading:${name}`, ['taskList', todo]];

describe('Weekly plan', () => {
  it.each([
    [new Date(2026, 2, 5, 9, 30), 'Week of March 5'],
    [new Date(2026, 11, 31, 23, 59), 'Week of December 31'],
    [new Date(2027, 0, 1, 0, 0), 'Week of January 1'],
  ])('on %s is titled "%s"', (when, title) => {
    expect(weekTitle(when.getTime())).toBe(title);
  });

  it('makes the page under the parent with priorities, the weekdays in two columns and the review', async () => {
    const a = await open();
    const parent = a.store.createPage({ title: 'Plans' }).id;
    const id = await buildWeeklyPlan(a, parent, () => new Date(2026, 2, 5, 9, 30).getTime());
    expect(a.store.getPage(id)).toMatchObject({ title: 'Week of March 5', icon: '🗒️', parentId: parent });
    const blocks = await a.blocksOf(id);
    expect(outline(blocks)).toEqual([
      ['callout', 'paragraph:Top 3 priorities'],
      ['taskList', todo, todo, todo],
      'horizontalRule:',
      ['columnList', ['column', ...day('Monday'), ...day('Tuesday'), ...day('Wednesday')], ['column', ...day('Thursday'), ...day('Friday')]],
      'horizontalRule:',
      'heading:Review',
      ['details', 'detailsSummary:What went well?', ['detailsContent', 'paragraph:']],
      ['details', 'detailsSummary:What should change next week?', ['detailsContent', 'paragraph:']],
    ]);
    expect(blocks[0].attrs?.icon).toBe('🎯');
    expect(blocks[0].content![0].content![0].marks).toEqual([{ type: 'bold' }]);
    const headings = nodesOf(blocks).filter((b) => b.type === 'heading');
    expect(headings.map((h) => h.attrs?.level)).toEqual([3, 3, 3, 3, 3, 2]);
    expect(nodesOf(blocks).filter((b) => b.type === 'taskItem').every((t) => t.attrs?.checked === false)).toBe(true);
  });
});

describe('Team wiki', () => {
  it('makes the home with its four sections, mentions and page blocks pointing at them, and the links stored', async () => {
    const a = await open();
    const home = await buildTeamWiki(a, null);
    expect(a.store.getPage(home)).toMatchObject({ title: 'Team wiki', icon: '📚', parentId: null });
    const sections = a.store.children(home);
    expect(sections.map((p) => [p.title, p.icon])).toEqual([
      ['Getting started', '👋'],
      ['How we work', '🧭'],
      ['Tools & access', '🔑'],
      ['FAQ', '❓'],
    ]);
    const blocks = await a.blocksOf(home);
    expect(outline(blocks)).toEqual([
      ['callout', 'paragraph:Everything the team needs to know, in one place. Start with Getting started.'],
      'toc:',
      'heading:Sections',
      'pageBlock:',
      'pageBlock:',
      'pageBlock:',
      'pageBlock:',
    ]);
    expect(blocks[0].attrs?.icon).toBe('📌');
    const mention = nodesOf(blocks).find((b) => b.type === 'mention')!;
    expect(mention.attrs).toMatchObject({ kind: 'page', id: sections[0].id, label: 'Getting started' });
    expect(mention.attrs!.mentionId).toMatch(/^[\w-]{10}$/);
    expect(blocks.filter((b) => b.type === 'pageBlock').map((b) => [b.attrs?.pageId, b.attrs?.kind])).toEqual(sections.map((p) => [p.id, 'child']));
    expect([...a.store.getPage(home)!.links].sort()).toEqual(sections.map((p) => p.id).sort());
  });

  it.each([
    ['Getting started', ['heading:Your first week', ['taskList', ['taskItem', 'paragraph:Read How we work'], ['taskItem', 'paragraph:Get access to the tools you need'], ['taskItem', 'paragraph:Meet your buddy']], 'heading:Who to ask', 'paragraph:Add names and what they can help with.']],
    ['How we work', ['heading:Rituals', ['bulletList', ['listItem', 'paragraph:Monday: planning'], ['listItem', 'paragraph:Daily: async check-in'], ['listItem', 'paragraph:Friday: demo']], 'heading:Decisions', 'paragraph:Write decisions down where everyone can find them.']],
    ['Tools & access', ['heading:Accounts', ['bulletList', ['listItem', 'paragraph:Email'], ['listItem', 'paragraph:Chat'], ['listItem', 'paragraph:Code hosting']], ['callout', 'paragraph:Never paste passwords into pages. Use your password manager.']]],
    ['FAQ', [['details', 'detailsSummary:How do I request time off?', ['detailsContent', 'paragraph:Describe the process here.']], ['details', 'detailsSummary:Where are the brand assets?', ['detailsContent', 'paragraph:Link to them here.']]]],
  ])('gives "%s" its content', async (title, expected) => {
    const a = await open();
    const home = await buildTeamWiki(a, null);
    const page = a.store.children(home).find((p) => p.title === title)!;
    expect(outline(await a.blocksOf(page.id))).toEqual(expected);
  });
});

// Templates made of pages only: the team wiki and the weekly plan.
import { writeContent, type Clock, type TemplateApp } from './recipe';
import { bold, bullets, callout, columns, divider, heading, pageBlock, pageMention, paragraph, tableOfContents, todos, toggle } from './blocks';
import type { BlockJson } from '../../editor/content/types';

/** "Team wiki": a home page with a table of contents and four sections below it. */
export async function buildTeamWiki(app: TemplateApp, parentId: string | null): Promise<string> {
  const { store } = app;
  const home = store.createPage({ parentId, title: 'Team wiki', icon: '📚' });
  const sections: { title: string; icon: string; content: BlockJson[] }[] = [
    {
      title: 'Getting started',
      icon: '👋',
      content: [
        heading(2, 'Your first week'),
        todos('Read How we work', 'Get access to the tools you need', 'Meet your buddy'),
        heading(2, 'Who to ask'),
        paragraph('Add names and what they can help with.'),
      ],
    },
    {
      title: 'How we work',
      icon: '🧭',
      content: [
        heading(2, 'Rituals'),
        bullets('Monday: planning', 'Daily: async check-in', 'Friday: demo'),
        heading(2, 'Decisions'),
        paragraph('Write decisions down where everyone can find them.'),
      ],
    },
    {
      title: 'Tools & access',
      icon: '🔑',
      content: [
        heading(2, 'Accounts'),
        bullets('Email', 'Chat', 'Code hosting'),
        callout('🔒', 'Never paste passwords into pages. Use your password manager.'),
      ],
    },
    {
      title: 'FAQ',
      icon: '❓',
      content: [
        toggle('How do I request time off?', paragraph('Describe the process here.')),
        toggle('Where are the brand assets?', paragraph('Link to them here.')),
      ],
    },
  ];
  const pages = sections.map((s) => store.createPage({ parentId: home.id, title: s.title, icon: s.icon }));
  await writeContent(app, home.id, [
    callout('📌', 'Everything the team needs to know, in one place. Start with ', pageMention(pages[0]), '.'),
    tableOfContents(),
    heading(2, 'Sections'),
    ...pages.map((p) => pageBlock(p.id)),
  ]);
  for (const [i, page] of pages.entries()) await writeContent(app, page.id, sections[i].content);
  return home.id;
}

/** The title of the weekly plan: "Week of March 5". */
export function weekTitle(now: number): string {
  return `Week of ${new Date(now).toLocaleDateString('en-US', { month: 'long', day: 'numeric' })}`;
}

const dayPlan = (day: string): BlockJson[] => [heading(3, day), todos('')];

/** "Weekly plan": priorities, a to-do list per weekday in two columns, and a review. */
export async function buildWeeklyPlan(app: TemplateApp, parentId: string | null, now: Clock): Promise<string> {
  const page = app.store.createPage({ parentId, title: weekTitle(now()), icon: '🗒️' });
  await writeContent(app, page.id, [
    callout('🎯', bold('Top 3 priorities')),
    todos('', '', ''),
    divider(),
    columns(['Monday', 'Tuesday', 'Wednesday'].flatMap(dayPlan), ['Thursday', 'Friday'].flatMap(dayPlan)),
    divider(),
    heading(2, 'Review'),
    toggle('What went well?'),
    toggle('What should change next week?'),
  ]);
  return page.id;
}

import type { Node as PmNode } from 'prosemirror-model';
import { ID_LENGTH, newId } from '../../core/shared/newId';
import type { EditorContext } from '../context';
import type { EditorHost } from '../host';
import { schema } from '../schema/schema';
import { CommandChain } from '../commands/chain';
import { columns, insertBlocks, simpleTable, type TextRange } from '../commands/insert';
import { turnInto, type BlockKind } from '../commands/turnInto';

export type SlashGroup = 'Basic blocks' | 'Database' | 'Media' | 'Embeds' | 'Advanced blocks' | 'Inline';

/** One entry of the slash menu. */
export interface SlashItem {
  id: string;
  label: string;
  description: string;
  icon: string;
  group: SlashGroup;
  keywords: readonly string[];
  hint?: string;
  turnInto?: BlockKind;
  available?: (host: EditorHost | null) => boolean;
  run: (ctx: EditorContext, range: TextRange | null) => boolean;
}

/** The embed providers, in menu order. */
export const EMBED_PROVIDERS: readonly string[] = Object.freeze([
  'YouTube',
  'Vimeo',
  'Loom',
  'Figma',
  'Google Maps',
  'Google Drive',
  'Spotify',
  'CodePen',
  'Miro',
  'Airtable',
  'Typeform',
  'Excalidraw',
]);

const { nodes } = schema;

function focus(ctx: EditorContext): void {
  if (!ctx.view.hasFocus()) ctx.view.focus();
}

function turnItem(kind: BlockKind) {
  return (ctx: EditorContext, range: TextRange | null): boolean => {
    focus(ctx);
    const chain = new CommandChain(ctx.view.state);
    if (range) chain.edit((tr) => void tr.delete(range.from, range.to));
    chain.run(turnInto(kind));
    ctx.view.dispatch(chain.tr.scrollIntoView());
    return true;
  };
}

function insertItem(build: () => PmNode[]) {
  return (ctx: EditorContext, range: TextRange | null): boolean => {
    focus(ctx);
    return insertBlocks(build(), range)(ctx.view.state, ctx.view.dispatch);
  };
}

// Removes the typed slash and query, then types text as the user would.
function typeText(ctx: EditorContext, range: TextRange | null, text: string): boolean {
  focus(ctx);
  const tr = ctx.view.state.tr;
  if (range) tr.delete(range.from, range.to);
  tr.insertText(text);
  ctx.view.dispatch(tr.scrollIntoView());
  return true;
}

const hasDatabases = (host: EditorHost | null): boolean => !!host?.databases;

function databasesMissing(ctx: EditorContext): boolean {
  ctx.host?.notify('Databases aren’t available yet.');
  return false;
}

function newSubPage(ctx: EditorContext, range: TextRange | null): boolean {
  const host = ctx.host;
  if (!host) return false;
  let pageId: string;
  try {
    pageId = host.createPage(host.pageId, '');
  } catch (error) {
    host.notify(error instanceof Error ? error.message : String(error));
    return false;
  }
  insertItem(() => [nodes.pageBlock.create({ pageId, kind: 'child' })])(ctx, range);
  host.openPage(pageId);
  return true;
}

function equation(ctx: EditorContext, range: TextRange | null): boolean {
  insertItem(() => [nodes.blockMath.create({ latex: '' })])(ctx, range);
  const { state } = ctx.view;
  const cursor = state.selection.from;
  for (let pos = Math.max(0, cursor - 2); pos <= Math.min(state.doc.content.size, cursor + 2); pos++) {
    if (state.doc.nodeAt(pos)?.type === nodes.blockMath) {
      ctx.events.send({ type: 'editMath', pos, inline: false });
      break;
    }
  }
  return true;
}

function inlineEquation(ctx: EditorContext, range: TextRange | null): boolean {
  focus(ctx);
  const tr = ctx.view.state.tr;
  if (range) tr.delete(range.from, range.to);
  const pos = tr.selection.from;
  tr.replaceSelectionWith(nodes.inlineMath.create({ latex: 'x' }), false);
  ctx.view.dispatch(tr.scrollIntoView());
  ctx.events.send({ type: 'editMath', pos, inline: true });
  return true;
}

const DB_VIEWS: { type: string; label: string; icon: string; description: string; keywords: string[] }[] = [
  { type: 'table', label: 'Table', icon: 'dbTable', description: 'Add an inline table database.', keywords: ['table', 'spreadsheet', 'grid'] },
  { type: 'board', label: 'Board', icon: 'dbBoard', description: 'Add a kanban board.', keywords: ['board', 'kanban', 'columns'] },
  { type: 'gallery', label: 'Gallery', icon: 'dbGallery', description: 'Add a gallery of cards.', keywords: ['gallery', 'cards', 'grid'] },
  { type: 'list', label: 'List', icon: 'dbList', description: 'Add a minimal list database.', keywords: ['list'] },
  { type: 'calendar', label: 'Calendar', icon: 'dbCalendar', description: 'Add a calendar database.', keywords: ['calendar', 'month', 'schedule'] },
  { type: 'timeline', label: 'Timeline', icon: 'dbTimeline', description: 'Add a timeline (Gantt) database.', keywords: ['timeline', 'gantt', 'roadmap'] },
  { type: 'chart', label: 'Chart', icon: 'dbChart', description: 'Add a chart of a database.', keywords: ['chart', 'graph', 'bar', 'donut', 'line'] },
];

function t(id: BlockKind, label: string, description: string, keywords: string[], hint?: string): SlashItem {
  return { id, label, description, icon: id === 'paragraph' ? 'text' : id, group: 'Basic blocks', keywords, hint, turnInto: id, run: turnItem(id) };
}

function media(id: string, label: string, description: string, keywords: string[], kind: string): SlashItem {
  return { id, label, description, icon: id, group: 'Media', keywords, run: insertItem(() => [nodes.media.create({ kind })]) };
}

/** Every slash item, in menu order. */
export const SLASH_ITEMS: readonly SlashItem[] = Object.freeze([
  t('paragraph', 'Text', 'Just start writing with plain text.', ['plain', 'paragraph', 'p']),
  {
    id: 'page',
    label: 'Page',
    description: 'Embed a sub-page inside this page.',
    icon: 'page',
    group: 'Basic blocks',
    keywords: ['subpage', 'new page', 'child'],
    run: newSubPage,
  },
  t('todo', 'To-do list', 'Track tasks with a to-do list.', ['todo', 'task', 'checkbox', 'check'], '[]'),
  t('h1', 'Heading 1', 'Big section heading.', ['title', 'h1', 'heading'], '#'),
  t('h2', 'Heading 2', 'Medium section heading.', ['subtitle', 'h2', 'heading'], '##'),
  t('h3', 'Heading 3', 'Small section heading.', ['h3', 'heading'], '###'),
  t('bullet', 'Bulleted list', 'Create a simple bulleted list.', ['ul', 'unordered', 'bullet', 'list'], '-'),
  t('numbered', 'Numbered list', 'Create a list with numbering.', ['ol', 'ordered', 'number', 'list'], '1.'),
  t('toggle', 'Toggle list', 'Toggles can hide and show content inside.', ['toggle', 'collapse', 'details'], '>'),
  t('quote', 'Quote', 'Capture a quote.', ['blockquote', 'citation'], '"'),
  t('callout', 'Callout', 'Make writing stand out.', ['callout', 'note', 'info', 'aside']),
  {
    id: 'divider',
    label: 'Divider',
    description: 'Visually divide blocks.',
    icon: 'divider',
    group: 'Basic blocks',
    keywords: ['hr', 'line', 'separator', 'rule'],
    hint: '---',
    run: insertItem(() => [nodes.horizontalRule.create(), nodes.paragraph.create()]),
  },
  t('code', 'Code', 'Capture a code snippet.', ['code', 'snippet', 'pre', 'program'], '```'),
  {
    id: 'table',
    label: 'Table',
    description: 'Add a simple table.',
    icon: 'table',
    group: 'Basic blocks',
    keywords: ['table', 'grid', 'simple table'],
    run: insertItem(() => [simpleTable(schema)]),
  },
  {
    id: 'linkToPage',
    label: 'Link to page',
    description: 'Link to an existing page.',
    icon: 'link',
    group: 'Basic blocks',
    keywords: ['link', 'page link', 'reference'],
    run: (ctx, range) => {
      focus(ctx);
      if (range) ctx.view.dispatch(ctx.view.state.tr.delete(range.from, range.to));
      ctx.events.send({ type: 'pageSearch', mode: 'link' });
      return true;
    },
  },
  ...DB_VIEWS.map(
    (v): SlashItem => ({
      id: `db-${v.type}`,
      label: `${v.label} view`,
      description: v.description,
      icon: v.icon,
      group: 'Database',
      keywords: ['database', 'inline', 'db', ...v.keywords],
      available: hasDatabases,
      run: (ctx, range) => {
        const dbs = ctx.host?.databases;
        if (!dbs) return databasesMissing(ctx);
        let databaseId: string;
        try {
          databaseId = dbs.createInline(v.type);
        } catch (error) {
          ctx.host?.notify(error instanceof Error ? error.message : String(error));
          return false;
        }
        return insertItem(() => [nodes.database.create({ databaseId, viewSet: 'main' })])(ctx, range);
      },
    }),
  ),
  {
    id: 'db-page',
    label: 'Database – full page',
    description: 'Add a database as a sub-page.',
    icon: 'dbPage',
    group: 'Database',
    keywords: ['database', 'full page', 'table', 'db'],
    available: hasDatabases,
    run: (ctx, range) => {
      const dbs = ctx.host?.databases;
      if (!dbs || !ctx.host) return databasesMissing(ctx);
      let pageId: string;
      try {
        pageId = dbs.createFullPage('table');
      } catch (error) {
        ctx.host.notify(error instanceof Error ? error.message : String(error));
        return false;
      }
      insertItem(() => [nodes.pageBlock.create({ pageId, kind: 'child' })])(ctx, range);
      ctx.host.openPage(pageId);
      return true;
    },
  },
  {
    id: 'db-linked',
    label: 'Linked view of database',
    description: 'Show a view of an existing database.',
    icon: 'dbLinked',
    group: 'Database',
    keywords: ['database', 'linked', 'view', 'existing', 'db'],
    available: hasDatabases,
    run: (ctx, range) => {
      if (!ctx.host?.databases) return databasesMissing(ctx);
      const viewSet = `link:${newId(ID_LENGTH.viewSet)}`;
      return insertItem(() => [nodes.database.create({ databaseId: '', viewSet })])(ctx, range);
    },
  },
  t('toggleH1', 'Toggle heading 1', 'Hide content inside a large heading.', ['toggle heading', 'collapsible']),
  t('toggleH2', 'Toggle heading 2', 'Hide content inside a medium heading.', ['toggle heading', 'collapsible']),
  t('toggleH3', 'Toggle heading 3', 'Hide content inside a small heading.', ['toggle heading', 'collapsible']),
  media('image', 'Image', 'Upload or embed with a link.', ['image', 'picture', 'photo', 'img'], 'image'),
  media('video', 'Video', 'Upload or embed a video.', ['video', 'movie', 'mp4'], 'video'),
  media('audio', 'Audio', 'Upload or embed audio.', ['audio', 'sound', 'music', 'mp3'], 'audio'),
  media('file', 'File', 'Upload or link to a file.', ['file', 'attachment', 'upload', 'pdf'], 'file'),
  {
    id: 'bookmark',
    label: 'Web bookmark',
    description: 'Save a link as a visual bookmark.',
    icon: 'bookmark',
    group: 'Media',
    keywords: ['bookmark', 'link preview', 'url'],
    run: insertItem(() => [nodes.bookmark.create()]),
  },
  {
    id: 'embed',
    label: 'Embed',
    description: 'Embed YouTube, Figma, Google Maps and more.',
    icon: 'embed',
    group: 'Embeds',
    keywords: ['embed', 'iframe', ...EMBED_PROVIDERS.map((p) => p.toLowerCase())],
    run: insertItem(() => [nodes.embed.create()]),
  },
  ...EMBED_PROVIDERS.map(
    (provider): SlashItem => ({
      id: `embed-${provider}`,
      label: provider,
      description: `Embed from ${provider}.`,
      icon: 'embed',
      group: 'Embeds',
      keywords: [provider.toLowerCase(), 'embed'],
      run: insertItem(() => [nodes.embed.create({ provider })]),
    }),
  ),
  {
    id: 'toc',
    label: 'Table of contents',
    description: 'Show an outline of this page.',
    icon: 'toc',
    group: 'Advanced blocks',
    keywords: ['toc', 'outline', 'contents'],
    run: insertItem(() => [nodes.toc.create()]),
  },
  {
    id: 'equation',
    label: 'Block equation',
    description: 'Display a standalone math equation.',
    icon: 'equation',
    group: 'Advanced blocks',
    keywords: ['math', 'latex', 'katex', 'tex', 'formula', 'equation'],
    run: equation,
  },
  {
    id: 'breadcrumb',
    label: 'Breadcrumb',
    description: 'Show where this page sits in the workspace.',
    icon: 'breadcrumb',
    group: 'Advanced blocks',
    keywords: ['breadcrumb', 'path', 'location'],
    run: insertItem(() => [nodes.breadcrumb.create()]),
  },
  {
    id: 'synced',
    label: 'Synced block',
    description: 'Content that stays in sync wherever it is copied.',
    icon: 'synced',
    group: 'Advanced blocks',
    keywords: ['synced', 'sync', 'shared', 'reuse'],
    run: insertItem(() => [nodes.syncedBlock.create({ syncedId: newId(ID_LENGTH.synced) })]),
  },
  {
    id: 'button',
    label: 'Button',
    description: 'Insert blocks, open a page or a link in one click.',
    icon: 'button',
    group: 'Advanced blocks',
    keywords: ['button', 'action', 'template'],
    run: insertItem(() => [nodes.buttonBlock.create({ label: 'New button' })]),
  },
  ...[2, 3, 4, 5].map(
    (n): SlashItem => ({
      id: `columns${n}`,
      label: `${n} columns`,
      description: `Create ${n} columns of blocks.`,
      icon: 'columns',
      group: 'Advanced blocks',
      keywords: ['columns', 'layout', 'side by side', String(n)],
      run: insertItem(() => [columns(schema, n)]),
    }),
  ),
  {
    id: 'mention',
    label: 'Mention a page or person',
    description: 'Reference a page, person or date.',
    icon: 'mention',
    group: 'Inline',
    keywords: ['mention', 'at', 'person', 'user', 'page link'],
    run: (ctx, range) => typeText(ctx, range, '@'),
  },
  {
    id: 'date',
    label: 'Date or reminder',
    description: 'Add a date or a reminder.',
    icon: 'date',
    group: 'Inline',
    keywords: ['date', 'reminder', 'today', 'tomorrow', 'remind', 'time', 'due'],
    run: (ctx, range) => typeText(ctx, range, '@today'),
  },
  {
    id: 'inlineEquation',
    label: 'Inline equation',
    description: 'Insert mathematical symbols in text.',
    icon: 'inlineEquation',
    group: 'Inline',
    keywords: ['math', 'latex', 'inline equation', 'tex', 'formula'],
    run: inlineEquation,
  },
]);

/** The items that turn the current block into another kind, in menu order. */
export const TURN_INTO_ITEMS: readonly SlashItem[] = Object.freeze(SLASH_ITEMS.filter((i) => i.turnInto));

/** Label of a block kind in the turn-into list. */
export function kindLabel(kind: BlockKind | null): string {
  return TURN_INTO_ITEMS.find((i) => i.turnInto === kind)?.label ?? 'Text';
}

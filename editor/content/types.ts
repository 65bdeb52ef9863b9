import { COLOUR_LABELS, COLOUR_NAMES } from '../../core/shared/colours';

/** A mark on a text node: its type name and, when it has any, its attributes. */
export interface MarkJson {
  type: string;
  attrs?: Record<string, unknown>;
}

/**
 * The plain form of page content used by templates, importers, exporters,
 * copies between pages, history snapshots and button templates.
 * A page's content is a list of top-level blocks (the children of `doc`).
 */
export interface BlockJson {
  /** Node type name, or "text". */
  type: string;
  /** The node's attributes; absent keys read as the type's defaults. */
  attrs?: Record<string, unknown>;
  content?: BlockJson[];
  /** Only on "text" nodes. */
  text?: string;
  /** Only on "text" nodes. */
  marks?: MarkJson[];
}

/** A reminder found in content: a date mention with a reminder time. */
export interface ReminderRef {
  id: string;
  at: number;
  label: string;
  /** The words of the block the mention sits in, when it has any: what the reminder is about. */
  context?: string;
}

/** What `scanContent` finds in a content fragment. */
export interface ContentRefs {
  links: string[];
  reminders: ReminderRef[];
  syncedIds: string[];
  databaseIds: string[];
}

/** The text of one top-level block. */
export interface BlockText {
  type: string;
  text: string;
}

/** Name of the fragment that holds a page's (or a synced block's) content. */
export const CONTENT_FRAGMENT = 'content';

/** Every node type of the editor's schema except the document node. */
export const NODE_TYPE_NAMES: readonly string[] = Object.freeze([
  'paragraph',
  'heading',
  'blockquote',
  'bulletList',
  'orderedList',
  'listItem',
  'taskList',
  'taskItem',
  'codeBlock',
  'horizontalRule',
  'details',
  'detailsSummary',
  'detailsContent',
  'callout',
  'media',
  'bookmark',
  'embed',
  'columnList',
  'column',
  'toc',
  'breadcrumb',
  'pageBlock',
  'database',
  'syncedBlock',
  'buttonBlock',
  'table',
  'tableRow',
  'tableHeader',
  'tableCell',
  'blockMath',
  'text',
  'hardBreak',
  'mention',
  'inlineMath',
]);

/** Every mark type of the editor's schema. */
export const MARK_TYPE_NAMES: readonly string[] = Object.freeze([
  'bold',
  'italic',
  'underline',
  'strike',
  'code',
  'link',
  'textColor',
  'bgColor',
]);

/** The colours shared by text, background and block colours, in menu order. */
export const TEXT_COLOURS = COLOUR_NAMES;

export type TextColour = (typeof TEXT_COLOURS)[number];

/** Display labels of `TEXT_COLOURS`, same order. */
export const TEXT_COLOUR_LABELS: Readonly<Record<TextColour, string>> = COLOUR_LABELS;

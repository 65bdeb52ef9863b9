import * as Y from 'yjs';
import {
  CONTENT_FRAGMENT,
  MARK_TYPE_NAMES,
  NODE_TYPE_NAMES,
  type BlockJson,
  type BlockText,
  type ContentRefs,
  type MarkJson,
  type ReminderRef,
} from './types';
import { schema } from '../schema/schema';
import { ID_TYPES } from '../schema/attrs';
import { repairNode } from '../schema/repair';

// Conversions between block JSON and the stored form. They follow the
// ProseMirror–Yjs binding exactly: an element per node named after its type,
// non-null attributes as XML attributes holding their own values, and each run
// of text as one Y.XmlText whose formatting keys are mark names.

const KNOWN_NODES = new Set(NODE_TYPE_NAMES);
const KNOWN_MARKS = new Set(MARK_TYPE_NAMES);
// The binding suffixes marks that may overlap themselves with a hash of their JSON.
const HASHED_MARK = /(.*)(--[a-zA-Z0-9+/=]{8})$/;
// Inline elements whose text joins its neighbours without a line break.
const INLINE_ELEMENTS = new Set(['mention', 'inlineMath', 'hardBreak']);

/** Default origin of writes made by these conversions. */
export const BLOCKS_ORIGIN = 'blocks';

/** The "content" fragment of a page or synced-block document. */
export function contentFragment(doc: Y.Doc): Y.XmlFragment {
  return doc.getXmlFragment(CONTENT_FRAGMENT);
}

function markName(key: string): string {
  return HASHED_MARK.exec(key)?.[1] ?? key;
}

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

// Stored values are JSON; copy them so callers never alias the document's values.
function copyValue<T>(value: T): T {
  if (Array.isArray(value)) return value.map(copyValue) as T;
  if (isPlainObject(value)) {
    const out: Record<string, unknown> = {};
    for (const [k, v] of Object.entries(value)) out[k] = copyValue(v);
    return out as T;
  }
  return value;
}

function readText(text: Y.XmlText, out: BlockJson[]): void {
  for (const op of text.toDelta() as { insert: unknown; attributes?: Record<string, unknown> }[]) {
    if (typeof op.insert !== 'string' || op.insert === '') continue;
    const node: BlockJson = { type: 'text', text: op.insert };
    if (op.attributes) {
      const marks: MarkJson[] = [];
      for (const [key, value] of Object.entries(op.attributes)) {
        const mark: MarkJson = { type: markName(key) };
        if (isPlainObject(value) && Object.keys(value).length > 0) mark.attrs = copyValue(value);
        marks.push(mark);
      }
      if (marks.length > 0) node.marks = marks;
    }
    out.push(node);
  }
}

function readElement(el: Y.XmlElement): BlockJson {
  const block: BlockJson = { type: el.nodeName };
  const attrs = el.getAttributes() as Record<string, unknown>;
  const keys = Object.keys(attrs).filter((k) => attrs[k] !== undefined);
  if (keys.length > 0) {
    block.attrs = {};
    for (const k of keys) block.attrs[k] = copyValue(attrs[k]);
  }
  const content: BlockJson[] = [];
  for (const child of el.toArray()) {
    if (child instanceof Y.XmlElement) content.push(readElement(child));
    else if (child instanceof Y.XmlText) readText(child, content);
  }
  if (content.length > 0) block.content = content;
  return block;
}

/** The blocks of a content fragment: one entry per top-level element. */
export function readBlocks(fragment: Y.XmlFragment): BlockJson[] {
  const out: BlockJson[] = [];
  for (const child of fragment.toArray()) {
    if (child instanceof Y.XmlElement) out.push(readElement(child));
  }
  return out;
}

function formatting(marks: readonly MarkJson[] | undefined): Record<string, unknown> | undefined {
  if (!marks || marks.length === 0) return undefined;
  const attrs: Record<string, unknown> = {};
  for (const mark of marks) {
    // A mark the schema does not know would make the editor drop the whole text run.
    if (!mark || !KNOWN_MARKS.has(mark.type)) continue;
    attrs[mark.type] = isPlainObject(mark.attrs) ? copyValue(mark.attrs) : {};
  }
  return Object.keys(attrs).length > 0 ? attrs : undefined;
}

// Builds a not-yet-integrated element; Yjs applies its pending content on insert.
function buildElement(block: BlockJson): Y.XmlElement | null {
  if (!block || typeof block.type !== 'string' || block.type === 'text' || !KNOWN_NODES.has(block.type)) return null;
  const el = new Y.XmlElement(block.type);
  if (isPlainObject(block.attrs)) {
    for (const [key, value] of Object.entries(block.attrs)) {
      if (value === null || value === undefined) continue;
      // Attribute values are typed as strings by Yjs but stored as any JSON value.
      el.setAttribute(key, copyValue(value) as string);
    }
  }
  const children: (Y.XmlElement | Y.XmlText)[] = [];
  // A run of text goes in as one delta: inserting piece by piece looks up each
  // position from the start, which is quadratic in the pieces of a long paragraph.
  const runs = new Map<Y.XmlText, { insert: string; attributes: Record<string, unknown> }[]>();
  let run: { insert: string; attributes: Record<string, unknown> }[] | null = null;
  for (const child of Array.isArray(block.content) ? block.content : []) {
    if (child && child.type === 'text') {
      if (typeof child.text !== 'string' || child.text === '') continue;
      if (!run) {
        const text = new Y.XmlText();
        run = [];
        runs.set(text, run);
        children.push(text);
      }
      run.push({ insert: child.text, attributes: formatting(child.marks) ?? {} });
      continue;
    }
    const el2 = buildElement(child);
    if (el2) {
      children.push(el2);
      run = null;
    }
  }
  for (const [text, delta] of runs) text.applyDelta(delta);
  if (children.length > 0) el.insert(0, children);
  return el;
}

// Only the types, marks and text the schema can hold.
function knownOnly(block: BlockJson): BlockJson | null {
  if (!block || typeof block.type !== 'string' || !KNOWN_NODES.has(block.type)) return null;
  if (block.type === 'text') {
    if (typeof block.text !== 'string' || block.text === '') return null;
    const out: BlockJson = { type: 'text', text: block.text };
    const marks = Array.isArray(block.marks) ? block.marks.filter((m) => m && KNOWN_MARKS.has(m.type)) : [];
    if (marks.length) out.marks = marks.map((m) => (isPlainObject(m.attrs) ? { type: m.type, attrs: m.attrs } : { type: m.type }));
    return out;
  }
  const out: BlockJson = { type: block.type };
  if (isPlainObject(block.attrs)) out.attrs = block.attrs;
  if (Array.isArray(block.content)) {
    const content = block.content.map(knownOnly).filter((c): c is BlockJson => c !== null);
    if (content.length) out.content = content;
  }
  return out;
}

// A block that breaks the schema's content rules is fitted to them, so the editor can show it.
function fitted(block: BlockJson): BlockJson | null {
  try {
    const node = schema.nodeFromJSON(block);
    try {
      node.check();
      return block;
    } catch {
      return stripNulls(repairNode(node).toJSON() as BlockJson);
    }
  } catch {
    return null;
  }
}

function stripNulls(block: BlockJson): BlockJson {
  const out: BlockJson = { ...block };
  if (block.attrs) out.attrs = Object.fromEntries(Object.entries(block.attrs).filter(([, v]) => v !== null));
  if (block.content) out.content = block.content.map(stripNulls);
  return out;
}

function buildAll(blocks: readonly BlockJson[]): Y.XmlElement[] {
  const out: Y.XmlElement[] = [];
  for (const block of blocks) {
    // A whole document passed by mistake contributes its blocks.
    if (block && block.type === 'doc' && Array.isArray(block.content)) {
      out.push(...buildAll(block.content));
      continue;
    }
    if (!block || block.type === 'text') continue;
    const known = knownOnly(block);
    const fit = known && fitted(known);
    const el = fit && buildElement(fit);
    if (el) out.push(el);
  }
  return out;
}

function requireDoc(fragment: Y.XmlFragment): Y.Doc {
  const doc = fragment.doc;
  if (!doc) throw new Error('appendBlocks needs a fragment that belongs to a Y.Doc');
  return doc;
}

/**
 * Appends blocks at the end of the fragment in one transaction.
 * Types and marks that the editor's schema does not know are left out, since
 * the editor could not show them.
 */
export function appendBlocks(fragment: Y.XmlFragment, blocks: readonly BlockJson[], origin: unknown = BLOCKS_ORIGIN): void {
  const doc = requireDoc(fragment);
  const elements = buildAll(Array.isArray(blocks) ? blocks : []);
  if (elements.length === 0) return;
  doc.transact(() => fragment.insert(fragment.length, elements), origin);
}

function validAsIs(block: BlockJson): boolean {
  try {
    schema.nodeFromJSON(block).check();
    return true;
  } catch {
    return false;
  }
}

/**
 * Makes stored content fit the schema before an editor binds to it: the
 * binding would otherwise delete a whole block (with everything in it) when
 * one part of it does not fit. Unknown types and marks are dropped, broken
 * structure is fitted, loose top-level text becomes a paragraph. Returns
 * whether anything changed.
 */
export function fitStoredContent(fragment: Y.XmlFragment, origin: unknown = BLOCKS_ORIGIN): boolean {
  const doc = requireDoc(fragment);
  const fixes: { index: number; replacement: Y.XmlElement[] }[] = [];
  fragment.toArray().forEach((child, index) => {
    if (child instanceof Y.XmlText) {
      const text: BlockJson[] = [];
      readText(child, text);
      fixes.push({ index, replacement: buildAll([{ type: 'paragraph', content: text }]) });
    } else if (child instanceof Y.XmlElement) {
      const block = readElement(child);
      if (!validAsIs(block)) fixes.push({ index, replacement: buildAll([block]) });
    } else {
      fixes.push({ index, replacement: [] });
    }
  });
  if (fixes.length === 0) return false;
  doc.transact(() => {
    for (const { index, replacement } of fixes.reverse()) {
      fragment.delete(index, 1);
      if (replacement.length) fragment.insert(index, replacement);
    }
  }, origin);
  return true;
}

/** Replaces every block of the fragment with the given ones, in one transaction. */
export function replaceBlocks(fragment: Y.XmlFragment, blocks: readonly BlockJson[], origin: unknown = BLOCKS_ORIGIN): void {
  const doc = requireDoc(fragment);
  const elements = buildAll(Array.isArray(blocks) ? blocks : []);
  doc.transact(() => {
    if (fragment.length > 0) fragment.delete(0, fragment.length);
    if (elements.length > 0) fragment.insert(0, elements);
  }, origin);
}

/** A copy of the blocks in which no block carries an `id`, so the editor gives fresh ones. */
export function stripIds(blocks: readonly BlockJson[]): BlockJson[] {
  return blocks.map((block) => {
    const copy: BlockJson = { ...block };
    if (block.attrs) {
      // Only block ids go: a mention's "id" is the page or person it points at.
      if (ID_TYPES.includes(block.type)) {
        const { id: _id, ...rest } = block.attrs;
        copy.attrs = copyValue(rest);
      } else {
        copy.attrs = copyValue(block.attrs);
      }
    }
    if (block.marks) copy.marks = copyValue(block.marks);
    if (block.content) copy.content = stripIds(block.content);
    return copy;
  });
}

function nonEmptyString(value: unknown): value is string {
  return typeof value === 'string' && value !== '';
}

function pushOnce(list: string[], seen: Set<string>, value: string): void {
  if (seen.has(value)) return;
  seen.add(value);
  list.push(value);
}

/** Page links, reminders, synced blocks and databases referenced anywhere in the fragment. */
export function scanContent(fragment: Y.XmlFragment): ContentRefs {
  const refs: ContentRefs = { links: [], reminders: [], syncedIds: [], databaseIds: [] };
  const seenLinks = new Set<string>();
  const seenSynced = new Set<string>();
  const seenDatabases = new Set<string>();
  const visit = (el: Y.XmlElement, parent: Y.XmlElement | null): void => {
    switch (el.nodeName) {
      case 'pageBlock': {
        const pageId = el.getAttribute('pageId') as unknown;
        if (nonEmptyString(pageId)) pushOnce(refs.links, seenLinks, pageId);
        break;
      }
      case 'mention': {
        const kind = el.getAttribute('kind') as unknown;
        if (kind === 'page') {
          const id = el.getAttribute('id') as unknown;
          if (nonEmptyString(id)) pushOnce(refs.links, seenLinks, id);
        } else if (kind === 'date') {
          const at = el.getAttribute('reminderAt') as unknown;
          const mentionId = el.getAttribute('mentionId') as unknown;
          if (typeof at === 'number' && Number.isFinite(at) && at > 0 && nonEmptyString(mentionId)) {
            const label = el.getAttribute('label') as unknown;
            const ref: ReminderRef = { id: mentionId, at, label: typeof label === 'string' ? label : 'Reminder' };
            const context = parent ? reminderContext(parent) : '';
            refs.reminders.push(context ? { ...ref, context } : ref);
          }
        }
        break;
      }
      case 'database': {
        const id = el.getAttribute('databaseId') as unknown;
        if (nonEmptyString(id)) pushOnce(refs.databaseIds, seenDatabases, id);
        break;
      }
      case 'syncedBlock': {
        const id = el.getAttribute('syncedId') as unknown;
        if (nonEmptyString(id)) pushOnce(refs.syncedIds, seenSynced, id);
        break;
      }
    }
    for (const child of el.toArray()) if (child instanceof Y.XmlElement) visit(child, el);
  };
  for (const child of fragment.toArray()) if (child instanceof Y.XmlElement) visit(child, null);
  return refs;
}

/** Longest context kept for a reminder; the inbox shows one line. */
const CONTEXT_CHARS = 80;

/** The text of the block around a mention, spaces folded and cut to one line. */
function reminderContext(block: Y.XmlElement): string {
  let out = '';
  for (const child of block.toArray()) if (child instanceof Y.XmlText) out += textOfRun(child);
  const folded = out.replace(/\s+/g, ' ').trim();
  return folded.length > CONTEXT_CHARS ? `${folded.slice(0, CONTEXT_CHARS - 1).trimEnd()}…` : folded;
}

function textOfRun(text: Y.XmlText): string {
  let out = '';
  for (const op of text.toDelta() as { insert: unknown }[]) if (typeof op.insert === 'string') out += op.insert;
  return out;
}

function stringAttr(el: Y.XmlElement, key: string): string | undefined {
  const value = el.getAttribute(key) as unknown;
  return typeof value === 'string' ? value : undefined;
}

function elementText(el: Y.XmlElement): string {
  switch (el.nodeName) {
    case 'mention':
      return stringAttr(el, 'label') ?? '';
    case 'inlineMath':
    case 'blockMath':
      return stringAttr(el, 'latex') ?? '';
    case 'bookmark':
    case 'embed':
      return [stringAttr(el, 'title'), stringAttr(el, 'url'), stringAttr(el, 'src')].find(nonEmptyString) ?? '';
    case 'media':
      return stringAttr(el, 'caption') ?? stringAttr(el, 'name') ?? '';
  }
  const parts: string[] = [];
  let blockChild = false;
  for (const child of el.toArray()) {
    if (child instanceof Y.XmlText) parts.push(textOfRun(child));
    else if (child instanceof Y.XmlElement) {
      if (!INLINE_ELEMENTS.has(child.nodeName)) blockChild = true;
      parts.push(elementText(child));
    }
  }
  return parts.join(blockChild ? '\n' : '');
}

/** The plain text of each top-level block. */
export function blockTexts(fragment: Y.XmlFragment): BlockText[] {
  const out: BlockText[] = [];
  for (const child of fragment.toArray()) {
    if (child instanceof Y.XmlElement) out.push({ type: child.nodeName, text: elementText(child) });
  }
  return out;
}

/** The page's plain text: the non-empty block texts, one per line. */
export function pageText(fragment: Y.XmlFragment): string {
  return blockTexts(fragment)
    .map((b) => b.text)
    .filter((t) => t !== '')
    .join('\n');
}

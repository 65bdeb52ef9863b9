// Evernote exports (.enex): each file a database, each note a row with its tags,
// dates and source, its media stored as attachments and its to-dos kept.
import { TITLE_ID } from '../../databases/model/defaults';
import { writeStoredDate } from '../../databases/values/dates';
import { expectFiles, fileDone, inSteps, pause, unreadable, type ImportContext } from './context';
import { filesWith, textOf } from './fileSet';
import { md5Hex } from './md5';
import { lastSegment, withoutExtension } from './names';
import { appendBody, mediaFigure, parseHtml } from './references';

interface Resource {
  readonly bytes: Uint8Array;
  readonly mime: string;
  readonly name: string;
}

const children = (el: Element, tag: string) => [...el.children].filter((c) => c.tagName === tag);
const childText = (el: Element | undefined, tag: string) => (el ? (children(el, tag)[0]?.textContent ?? '') : '');

/** An Evernote time ("20260301T143000Z", UTC) as a stored local date-time, or null. */
export function enexDate(text: string): { start: string } | null {
  const m = /^(\d{4})(\d{2})(\d{2})T(\d{2})(\d{2})(\d{2})Z$/.exec(text.trim());
  if (!m) return null;
  const [year, month, day, hours, minutes, seconds] = m.slice(1).map(Number);
  return { start: writeStoredDate(Date.UTC(year, month - 1, day, hours, minutes, seconds), true) };
}

function decodeBase64(text: string): Uint8Array | null {
  try {
    const binary = atob(text.replace(/\s+/g, ''));
    return Uint8Array.from(binary, (ch) => ch.charCodeAt(0));
  } catch {
    return null;
  }
}

function resourcesOf(note: Element): Map<string, Resource> {
  const out = new Map<string, Resource>();
  for (const resource of children(note, 'resource')) {
    const data = children(resource, 'data')[0];
    if (!data) continue;
    const bytes = decodeBase64(data.textContent ?? '');
    if (!bytes) continue;
    const mime = childText(resource, 'mime').trim() || 'application/octet-stream';
    const fileName = childText(children(resource, 'resource-attributes')[0], 'file-name').trim();
    out.set(md5Hex(bytes), { bytes, mime, name: fileName || `attachment.${mime.split('/')[1] || 'bin'}` });
  }
  return out;
}

// The HTML parser does not know that en-media and en-todo are empty: it nests what follows them inside.
function hoistChildren(el: Element): void {
  el.after(...el.childNodes);
}

/** A note's body as HTML, with its media stored and its check boxes turned into to-do items. */
async function noteHtml(ctx: ImportContext, note: Element): Promise<string> {
  const resources = resourcesOf(note);
  const content = childText(note, 'content')
    .replace(/<\?xml[\s\S]*?\?>/i, '')
    .replace(/<!DOCTYPE[\s\S]*?>/i, '');
  const doc = parseHtml(content);
  for (const el of [...doc.querySelectorAll('en-media, en-todo')]) hoistChildren(el);
  for (const media of [...doc.querySelectorAll('en-media')]) {
    const resource = resources.get((media.getAttribute('hash') ?? '').trim().toLowerCase());
    if (!resource) {
      media.remove();
      continue;
    }
    // Every use is stored again: notes share nothing between them.
    const ref = await ctx.saveFile(resource.bytes, resource.name, resource.mime);
    ctx.stats.files++;
    media.replaceWith(mediaFigure(doc, ref, resource.name));
  }
  for (const todo of [...doc.querySelectorAll('en-todo')]) {
    const holder = todo.parentElement?.closest('div, p, li') ?? todo.parentElement;
    const checked = todo.getAttribute('checked') === 'true';
    todo.remove();
    if (!holder) continue;
    const list = doc.createElement('ul');
    list.setAttribute('data-type', 'taskList');
    const item = doc.createElement('li');
    item.setAttribute('data-type', 'taskItem');
    item.setAttribute('data-checked', String(checked));
    const para = doc.createElement('p');
    para.append(...holder.childNodes);
    item.append(para);
    list.append(item);
    holder.replaceWith(list);
  }
  return (doc.querySelector('en-note') ?? doc.body).innerHTML;
}

async function importEnex(ctx: ImportContext, name: string, xml: Document): Promise<void> {
  const { dbs, store } = ctx.app;
  // The database with its properties in one transaction.
  const { db, tags, created, updated, source } = store.transact(() => {
    const db = dbs.create({ inline: false, parentId: ctx.parentId, name: withoutExtension(name), view: 'table', blankRows: 0 });
    return {
      db,
      tags: db.properties.find((p) => p.type === 'multi_select' && p.id !== TITLE_ID) ?? dbs.addProperty(db.id, { type: 'multi_select', name: 'Tags' }),
      created: dbs.addProperty(db.id, { type: 'date', name: 'Created' }),
      updated: dbs.addProperty(db.id, { type: 'date', name: 'Updated' }),
      source: dbs.addProperty(db.id, { type: 'url', name: 'Source' }),
    };
  });
  ctx.stats.databases++;
  ctx.stats.rootIds.push(db.hostPageId);
  const notes = [...xml.getElementsByTagName('note')];
  const rows: { note: Element; rowId: string }[] = [];
  // The rows first, a step of notes per transaction; then the bodies.
  await inSteps(ctx, notes, (note) => {
    const values: Record<string, unknown> = {};
    const tagIds = children(note, 'tag')
      .map((t) => (t.textContent ?? '').trim())
      .filter((t) => t !== '')
      .map((t) => dbs.addOption(db.id, tags.id, t).id);
    if (tagIds.length > 0) values[tags.id] = [...new Set(tagIds)];
    const createdAt = enexDate(childText(note, 'created'));
    if (createdAt) values[created.id] = createdAt;
    const updatedAt = enexDate(childText(note, 'updated'));
    if (updatedAt) values[updated.id] = updatedAt;
    const url = childText(children(note, 'note-attributes')[0], 'source-url').trim();
    if (/^https?:/i.test(url)) values[source.id] = url;
    const title = childText(note, 'title').trim() || 'Untitled';
    rows.push({ note, rowId: dbs.addRow(db.id, { title, values, silent: true, templateId: null }) });
    ctx.stats.pages++;
  });
  for (const { note, rowId } of rows) {
    await appendBody(ctx, rowId, await noteHtml(ctx, note));
    await pause(ctx);
  }
}

/** Each .enex file a database of its notes; a file that is not XML is noted and skipped. */
export async function importEvernote(ctx: ImportContext): Promise<void> {
  const enexFiles = filesWith(ctx.vfs, 'enex');
  expectFiles(ctx, enexFiles.length);
  for (const file of enexFiles) {
    const name = lastSegment(file.path);
    const xml = new DOMParser().parseFromString(textOf(file), 'application/xml');
    if (xml.getElementsByTagName('parsererror').length > 0 || xml.documentElement?.tagName === 'parsererror') ctx.stats.warnings.push(unreadable(name));
    else await importEnex(ctx, name, xml);
    await fileDone(ctx);
  }
}

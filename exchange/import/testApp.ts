// A workspace on memory storage with the application's stores, and an attachment
// store that keeps what it is given, for the import tests.
import { zipSync } from 'fflate';
import { createMemoryProvider } from '../../core/storage/memoryProvider';
import { DocRegistry } from '../../core/storage/registry';
import { WorkspaceStore } from '../../core/workspace/store';
import type { Page } from '../../core/workspace/page';
import { contentFragment, readBlocks } from '../../editor/content/blocks';
import type { BlockJson } from '../../editor/content/types';
import { DatabaseStore } from '../../databases/model/store';
import type { ImportApp, SaveFile } from './context';
import { bytesFile, type ImportFile } from './fileSet';

export interface SavedFile {
  readonly ref: string;
  readonly name: string;
  readonly type: string;
  readonly bytes: Uint8Array;
}

export interface ImportTestApp extends ImportApp {
  readonly saved: SavedFile[];
  readonly saveFile: SaveFile;
  blocksOf(pageId: string): Promise<BlockJson[]>;
  /** The non-row pages under a parent, by title. */
  childTitles(parentId: string | null): string[];
  pageTitled(title: string): Page;
  /** The names of the documents open now. */
  openDocs(): string[];
}

export async function importTestApp(): Promise<ImportTestApp> {
  const registry = new DocRegistry(createMemoryProvider());
  const doc = await registry.acquire('workspace').ready;
  const store = new WorkspaceStore(doc);
  const dbs = new DatabaseStore(store, {});
  const saved: SavedFile[] = [];
  const saveFile: SaveFile = async (bytes, name, type) => {
    const ref = `local:file${saved.length + 1}`;
    saved.push({ ref, name, type, bytes });
    return ref;
  };
  return {
    store,
    dbs,
    registry,
    saved,
    saveFile,
    blocksOf: (pageId) => registry.with(`page:${pageId}`, (d) => readBlocks(contentFragment(d))),
    childTitles: (parentId) => store.children(parentId).map((p) => p.title),
    openDocs: () => registry.openNames(),
    pageTitled: (title) => {
      const page = store.allPages().find((p) => p.title === title);
      if (!page) throw new Error(`No page titled ${title}`);
      return page;
    },
  };
}

/** Files for an import: each path with its text or bytes. */
export function files(entries: Record<string, string | Uint8Array>): ImportFile[] {
  return Object.entries(entries).map(([path, data]) => bytesFile(path, data));
}

/** A zip of the entries, as one picked file. */
export function zipFile(name: string, entries: Record<string, string | Uint8Array>): ImportFile {
  const zip: Record<string, Uint8Array> = {};
  for (const [path, data] of Object.entries(entries)) zip[path] = typeof data === 'string' ? new TextEncoder().encode(data) : data;
  return bytesFile(name, zipSync(zip));
}

/** Every node of a block tree, depth first. */
export function nodesOf(blocks: readonly BlockJson[]): BlockJson[] {
  return blocks.flatMap((b) => [b, ...nodesOf(b.content ?? [])]);
}

/** The plain text of a block, mentions by their label. */
export function textOf(block: BlockJson): string {
  if (block.type === 'text') return block.text ?? '';
  if (block.type === 'mention') return String(block.attrs?.label ?? '');
  return (block.content ?? []).map(textOf).join('');
}

/** "type:text" per top-level block. */
export function outline(blocks: readonly BlockJson[]): string[] {
  return blocks.map((b) => `${b.type}:${textOf(b)}`);
}

const enc = (s: string) => new TextEncoder().encode(s);
const NS = [
  'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"',
  'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"',
  'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"',
  'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"',
  'xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"',
].join(' ');

/** A small .docx: paragraphs and images, each image a PNG part. */
export function docx(body: string, images: number): Uint8Array {
  const rels = Array.from({ length: images }, (_, i) => `<Relationship Id="img${i + 1}" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="media/image${i + 1}.png"/>`).join('');
  const parts: Record<string, Uint8Array> = {
    '[Content_Types].xml': enc(
      '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Default Extension="png" ContentType="image/png"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>',
    ),
    '_rels/.rels': enc(
      '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>',
    ),
    'word/_rels/document.xml.rels': enc(`<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">${rels}</Relationships>`),
    'word/document.xml': enc(`<?xml version="1.0" encoding="UTF-8"?><w:document ${NS}><w:body>${body}</w:body></w:document>`),
  };
  for (let i = 1; i <= images; i++) parts[`word/media/image${i}.png`] = new Uint8Array([137, 80, 78, 71, i]);
  return zipSync(parts);
}

import * as Y from 'yjs';
import type { PageVersion } from './versionStore';

/** One line of a page as history shows and compares it: a block type and its text. */
export interface TextLine {
  readonly type: string;
  readonly text: string;
}

/**
 * How history reads a content document. The block and map readers live with
 * the editor and the maps; the application hands them in.
 */
export interface VersionContent {
  /** Whether the document holds a neural map. */
  isMap(doc: Y.Doc): boolean;
  /** The document's text lines. */
  lines(doc: Y.Doc): TextLine[];
  /** Equal for two documents whose content counts as the same version. */
  signature(doc: Y.Doc): string;
}

/** Total characters of the lines' texts. */
export function charCount(lines: readonly TextLine[]): number {
  let n = 0;
  for (const line of lines) n += line.text.length;
  return n;
}

/** A scratch document loaded from the version's state; throws when the state does not decode. */
export function versionDoc(version: Pick<PageVersion, 'state'>): Y.Doc {
  const doc = new Y.Doc();
  try {
    Y.applyUpdate(doc, version.state);
  } catch (error) {
    doc.destroy();
    throw error;
  }
  return doc;
}

/** Runs `read` on the version's scratch document and lets the document go; null when the state is damaged. */
export function readVersionDoc<T>(version: Pick<PageVersion, 'state'>, read: (doc: Y.Doc) => T): T | null {
  let doc: Y.Doc | null = null;
  try {
    doc = versionDoc(version);
    return read(doc);
  } catch (error) {
    console.warn('[history] a saved version is damaged:', error);
    return null;
  } finally {
    doc?.destroy();
  }
}

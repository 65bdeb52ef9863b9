import * as Y from 'yjs';
import { charCount, readVersionDoc, type VersionContent } from './lines';
import type { NewVersion, PageVersion, VersionReason, VersionStore } from './versionStore';

/** What a capture reads and writes. */
export interface CaptureTargets {
  readonly versions: Pick<VersionStore, 'latest' | 'add'>;
  readonly content: VersionContent;
  readonly now: () => number;
}

/**
 * Saves the document as a version of the page, unless its content equals the
 * latest version's, or it would be a first version with no text (a new empty
 * page); a restore always keeps what it replaces. Returns the saved version or null.
 */
export async function captureVersion(
  targets: CaptureTargets,
  pageId: string,
  doc: Y.Doc,
  title: string,
  reason: VersionReason,
): Promise<PageVersion | null> {
  const { versions, content } = targets;
  // Read everything now: the document may change while the store answers.
  const state = Y.encodeStateAsUpdate(doc);
  const chars = charCount(content.lines(doc));
  const signature = content.signature(doc);
  const latest = await versions.latest(pageId);
  if (latest) {
    // A damaged latest state reads as different, so the current content is kept.
    if (readVersionDoc(latest, (d) => content.signature(d)) === signature) return null;
  } else if (chars === 0 && reason !== 'restore') {
    return null;
  }
  const version: NewVersion = { pageId, at: targets.now(), title, state, chars, reason };
  return versions.add(version);
}

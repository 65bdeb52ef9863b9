import * as Y from 'yjs';
import { MapStore } from './mapStore';

// Helpers of the map store tests.

export const REMOTE = 'remote-peer';

/** A store on a fresh document with a clock the test moves by hand. */
export function makeStore(start = 1_000_000, undoSteps?: number) {
  const clock = { t: start };
  const doc = new Y.Doc();
  const store = new MapStore(doc, { now: () => clock.t, undoSteps });
  return { store, doc, clock };
}

/** Sends each document what the other has and it lacks, as a remote peer would. */
export function exchange(a: Y.Doc, b: Y.Doc): void {
  Y.applyUpdate(b, Y.encodeStateAsUpdate(a, Y.encodeStateVector(b)), REMOTE);
  Y.applyUpdate(a, Y.encodeStateAsUpdate(b, Y.encodeStateVector(a)), REMOTE);
}

/** A map built from "parent>child" paths under a central idea "C"; returns title → id. */
export function tree(store: MapStore, ...paths: string[]): Record<string, string> {
  const ids: Record<string, string> = { C: store.init('C') };
  for (const path of paths) {
    const parts = path.split('>');
    const title = parts[parts.length - 1];
    const parent = parts.length > 1 ? ids[parts[parts.length - 2]] : null;
    ids[title] = parent ? store.addChild(parent, { title })! : store.addNode({ title });
  }
  return ids;
}

/** Titles of records. */
export const titles = (nodes: readonly { title: string }[]) => nodes.map((n) => n.title);

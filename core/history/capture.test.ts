import { afterEach, describe, expect, it, vi } from 'vitest';
import * as Y from 'yjs';
import { captureVersion, type CaptureTargets } from './capture';
import type { VersionContent } from './lines';
import { VersionStore } from './versionStore';

// A content reader over a list of strings: enough to test the rules that do
// not depend on what a block or a map is.
const content: VersionContent = {
  isMap: () => false,
  lines: (doc) => doc.getArray<string>('lines').toArray().map((text) => ({ type: 'paragraph', text })),
  signature: (doc) => JSON.stringify(doc.getArray('lines').toJSON()),
};

let n = 0;
afterEach(() => vi.restoreAllMocks());
function setup() {
  let clock = 1000;
  const targets: CaptureTargets = { versions: new VersionStore(`capture-test-${++n}`), content, now: () => clock++ };
  const doc = new Y.Doc();
  const write = (...texts: string[]) =>
    doc.transact(() => {
      const lines = doc.getArray<string>('lines');
      lines.delete(0, lines.length);
      lines.insert(0, texts);
    });
  return { targets, doc, write, store: targets.versions as VersionStore };
}

describe('captureVersion', () => {
  it('saves the whole state with its title, time, reason and character count', async () => {
    const { targets, doc, write, store } = setup();
    write('hello', 'world!');
    const saved = await captureVersion(targets, 'p1', doc, 'Notes', 'first');
    expect(saved).toMatchObject({ pageId: 'p1', title: 'Notes', at: 1000, chars: 11, reason: 'first' });
    const [stored] = await store.list('p1');
    const copy = new Y.Doc();
    Y.applyUpdate(copy, stored.state);
    expect(copy.getArray('lines').toJSON()).toEqual(['hello', 'world!']);
  });

  it.each([
    ['first', null],
    ['edit', null],
    ['close', null],
    ['restore', 'restore'],
  ] as const)('with no version yet and no text, a %s capture gives %s', async (reason, expected) => {
    const { targets, doc, write } = setup();
    write('', '');
    const saved = await captureVersion(targets, 'p1', doc, '', reason);
    expect(saved?.reason ?? null).toBe(expected);
  });

  it('skips content equal to the latest version, whatever else changed', async () => {
    const { targets, doc, write, store } = setup();
    write('a');
    await captureVersion(targets, 'p1', doc, 'T', 'first');
    doc.getMap('elsewhere').set('k', 1);
    expect(await captureVersion(targets, 'p1', doc, 'T', 'edit')).toBeNull();
    expect(await captureVersion(targets, 'p1', doc, 'T', 'restore')).toBeNull();
    write('a', 'b');
    expect(await captureVersion(targets, 'p1', doc, 'T', 'edit')).toMatchObject({ reason: 'edit' });
    // Emptying a page that has history is a change worth keeping.
    write();
    expect(await captureVersion(targets, 'p1', doc, 'T', 'close')).toMatchObject({ chars: 0 });
    expect((await store.list('p1')).map((v) => v.reason)).toEqual(['close', 'edit', 'first']);
  });

  it('treats a damaged latest version as different and saves', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const { targets, doc, write, store } = setup();
    await store.add({ pageId: 'p1', at: 1, title: '', state: new Uint8Array([255, 255, 255]), chars: 0, reason: 'edit' });
    write('a');
    expect(await captureVersion(targets, 'p1', doc, 'T', 'edit')).not.toBeNull();
  });

  it('fails when the latest version cannot be read, so the caller knows nothing was saved', async () => {
    const { doc, write } = setup();
    write('a');
    const broken: CaptureTargets = {
      content,
      now: () => 0,
      versions: { latest: () => Promise.reject(new Error('unavailable')), add: () => Promise.reject(new Error('not reached')) },
    };
    await expect(captureVersion(broken, 'p1', doc, 'T', 'edit')).rejects.toThrow('unavailable');
  });
});

import { describe, expect, it } from 'vitest';
import * as Y from 'yjs';
import { QUOTE_MAX, ThreadStore, readAnchor, type Anchor } from './threadStore';

const me = { id: 'me', name: 'Ada' };
const other = { id: 'u2', name: 'Grace' };
const PAGE: Anchor = { kind: 'page' };

function store(start = 1000) {
  let now = start;
  const doc = new Y.Doc();
  const threads = new ThreadStore(doc, () => now++);
  return { doc, threads };
}

describe('comment threads', () => {
  it('creates a thread with its first message in one transaction, stored as the document shape', () => {
    const { doc, threads } = store();
    let transactions = 0;
    doc.on('afterTransaction', () => transactions++);
    const id = threads.createThread({ kind: 'block', blockId: 'b1' }, 'Look here', ['u2'], me);
    expect(transactions).toBe(1);
    expect(id).toHaveLength(10);
    const raw = doc.getMap('comments').get(id) as Y.Map<unknown>;
    expect(raw.get('messages')).toBeInstanceOf(Y.Array);
    expect(raw.toJSON()).toMatchObject({ id, anchor: { kind: 'block', blockId: 'b1' }, resolved: false, createdAt: 1000, createdBy: 'me' });
    expect(threads.threads()).toEqual([
      { id, anchor: { kind: 'block', blockId: 'b1' }, resolved: false, createdAt: 1000, createdBy: 'me', messages: [expect.objectContaining({ authorId: 'me', authorName: 'Ada', text: 'Look here', mentions: ['u2'], createdAt: 1000 })] },
    ]);
  });

  it('replying opens a resolved thread again; resolving and reopening flip it', () => {
    const { threads } = store();
    const id = threads.createThread(PAGE, 'First', [], me);
    threads.setResolved(id, true);
    expect(threads.thread(id)?.resolved).toBe(true);
    threads.reply(id, 'Second', [], other);
    expect(threads.thread(id)).toMatchObject({ resolved: false, messages: [{ text: 'First' }, { text: 'Second', authorId: 'u2' }] });
    threads.setResolved(id, true);
    threads.setResolved(id, false);
    expect(threads.thread(id)?.resolved).toBe(false);
  });

  it.each([
    ['the only message removes the thread', 1, 0],
    ['one of two keeps the thread', 2, 1],
  ])('deleting %s', (_name, count, left) => {
    const { doc, threads } = store();
    const id = threads.createThread(PAGE, 'one', [], me);
    if (count > 1) threads.reply(id, 'two', [], me);
    threads.deleteMessage(id, threads.thread(id)!.messages[0].id);
    expect(threads.threads()).toHaveLength(left);
    expect(doc.getMap('comments').has(id)).toBe(left > 0);
  });

  it('edits a message in place, keeping its id and marking it edited', () => {
    const { threads } = store();
    const id = threads.createThread(PAGE, 'tpyo', [], me);
    threads.reply(id, 'after', [], other);
    const first = threads.thread(id)!.messages[0];
    threads.editMessage(id, first.id, 'typo fixed @Plans', ['u2'], ['p1']);
    const [edited, second] = threads.thread(id)!.messages;
    expect(edited).toMatchObject({ id: first.id, text: 'typo fixed @Plans', mentions: ['u2'], pages: ['p1'], createdAt: first.createdAt });
    expect(edited.editedAt).toBeGreaterThan(first.createdAt);
    expect(second.text).toBe('after');
  });

  it('orders threads oldest first, hides empty ones, and keeps the list while nothing changed', () => {
    const { doc, threads } = store();
    const later = threads.createThread(PAGE, 'b', [], me);
    const map = doc.getMap('comments');
    doc.transact(() => {
      const early = new Y.Map<unknown>();
      early.set('createdAt', 5);
      early.set('messages', Y.Array.from([{ id: 'm', text: 'a' }]));
      map.set('early', early);
      const empty = new Y.Map<unknown>();
      empty.set('messages', new Y.Array());
      map.set('empty', empty);
      map.set('junk', 'not a thread');
    });
    expect(threads.threads().map((t) => t.id)).toEqual(['early', later]);
    expect(threads.thread('early')).toMatchObject({ anchor: { kind: 'page' }, resolved: false, createdBy: '', messages: [{ authorId: '', mentions: [] }] });
    const before = threads.threads();
    const version = threads.getVersion();
    // A write that leaves the JSON as it was does not rebuild or notify.
    (map.get(later) as Y.Map<unknown>).set('resolved', false);
    expect(threads.threads()).toBe(before);
    expect(threads.getVersion()).toBe(version);
  });

  it('merges threads and replies made on two replicas', () => {
    const a = store();
    const b = store(2000);
    const id = a.threads.createThread(PAGE, 'from a', [], me);
    Y.applyUpdate(b.doc, Y.encodeStateAsUpdate(a.doc));
    a.threads.reply(id, 'a again', [], me);
    b.threads.reply(id, 'b too', [], other);
    b.threads.createThread({ kind: 'block', blockId: 'x' }, 'b thread', [], other);
    Y.applyUpdate(b.doc, Y.encodeStateAsUpdate(a.doc));
    Y.applyUpdate(a.doc, Y.encodeStateAsUpdate(b.doc));
    expect(a.threads.threads()).toEqual(b.threads.threads());
    expect(a.threads.thread(id)?.messages).toHaveLength(3);
  });

  it('fails in the user’s words on a thread that is gone', () => {
    const { threads } = store();
    expect(() => threads.reply('nope', 'x', [], me)).toThrow('This comment thread no longer exists');
  });

  it.each<[unknown, Anchor]>([
    [undefined, { kind: 'page' }],
    [{ kind: 'block' }, { kind: 'page' }],
    [{ kind: 'text', from: 'a' }, { kind: 'page' }],
    [{ kind: 'text', from: 'a', to: 'b', quote: 'x'.repeat(400) }, { kind: 'text', from: 'a', to: 'b', quote: 'x'.repeat(QUOTE_MAX) }],
    [{ kind: 'block', blockId: 'b' }, { kind: 'block', blockId: 'b' }],
  ])('reads the stored anchor %j', (raw, anchor) => {
    expect(readAnchor(raw)).toEqual(anchor);
  });
});

import { afterEach, describe, expect, it } from 'vitest';
import * as Y from 'yjs';
import { ThreadStore } from '../../../editor/comments/threadStore';
import { appendBlocks, contentFragment } from '../../../editor/content/blocks';
import type { BlockJson } from '../../../editor/content/types';
import { GUEST, MEMBER, OWNER, seedWorkspace, WS } from './testing/fixtures';
import { MemoryStorage } from './testing/memoryStorage';
import { SyncTestClient } from './testing/syncTestClient';
import { startTestServer, type TestServer } from './testing/testServer';

let storage: MemoryStorage;
let server: TestServer;
const clients: SyncTestClient[] = [];

async function start(guestLevel: 'view' | 'comment' = 'view') {
  storage = new MemoryStorage();
  await seedWorkspace(storage, guestLevel);
  server = await startTestServer({ storage });
}

async function connect(user: string): Promise<SyncTestClient> {
  const client = await SyncTestClient.connect(server.url(WS), { token: user });
  clients.push(client);
  await client.attach('workspace');
  return client;
}

afterEach(async () => {
  await Promise.all(clients.splice(0).map((c) => c.close()));
  await server.close();
});

const mention = (userId: string, mentionId: string): BlockJson => ({ type: 'mention', attrs: { kind: 'person', id: userId, label: userId, mentionId } });
const para = (...content: BlockJson[]): BlockJson => ({ type: 'paragraph', content: [{ type: 'text', text: 'Ask ' }, ...content] });
/** The notifications stored so far, as [user, kind, text, page]. */
const notes = () => storage.notes.map((n) => [n.userId, n.kind, n.text, n.pageId]);
const settled = (count: number) => expect.poll(() => storage.notes.length, { timeout: 10_000, interval: 10 }).toBe(count);

describe('notifications for mentions in page text', () => {
  it('notifies each mentioned member who can see the page, live and once per mention', async () => {
    await start();
    const owner = await connect(OWNER);
    const member = await connect(MEMBER);
    const guest = await connect(GUEST);
    const top = await owner.attach('page:top');
    // Herself, a guest who cannot open "top", and someone outside the workspace get nothing.
    appendBlocks(contentFragment(top), [para(mention(MEMBER, 'm1'), mention(OWNER, 'm2'), mention(GUEST, 'm3'), mention('u-outsider', 'm4'))]);
    await member.waitFor(() => member.invalidations.includes('notifications'));
    await settled(1);
    expect(notes()).toEqual([[MEMBER, 'mention', `${OWNER} mentioned you in “top”`, 'top']]);

    // Moving the paragraph (deleted and written again, mention ids kept) is not a new mention; a second mention is.
    const fragment = contentFragment(top);
    top.transact(() => fragment.delete(0, 1));
    appendBlocks(fragment, [para(mention(MEMBER, 'm1'))]);
    const child = await owner.attach('page:child');
    appendBlocks(contentFragment(child), [para(mention(GUEST, 'm5'), mention(MEMBER, 'm6'))]);
    await settled(3);
    expect(notes().slice(1)).toEqual(
      expect.arrayContaining([
        [GUEST, 'mention', `${OWNER} mentioned you in “child”`, 'child'],
        [MEMBER, 'mention', `${OWNER} mentioned you in “child”`, 'child'],
      ]),
    );
    await guest.waitFor(() => guest.invalidations.includes('notifications'));
    expect(owner.invalidations).not.toContain('notifications');
  });

  it('makes nothing of mentions that were already there when the page loaded', async () => {
    await start();
    // Stored before anyone connects, as a restore or another process would leave it.
    const stored = new Y.Doc();
    appendBlocks(contentFragment(stored), [para(mention(MEMBER, 'm1'))]);
    await storage.appendUpdate(WS, 'page:top', Y.encodeStateAsUpdate(stored));
    const owner = await connect(OWNER);
    const top = await owner.attach('page:top');
    expect(contentFragment(top).length).toBe(1);
    const other = await owner.attach('page:other');
    appendBlocks(contentFragment(other), [para(mention(MEMBER, 'm7'))]);
    await settled(1);
    expect(notes()).toEqual([[MEMBER, 'mention', `${OWNER} mentioned you in “other”`, 'other']]);
  });
});

describe('notifications for comments', () => {
  it('tells the people mentioned in a comment and those who wrote in its thread, once per message', async () => {
    await start('comment');
    const owner = await connect(OWNER);
    const member = await connect(MEMBER);
    const guest = await connect(GUEST);
    const threadsOf = async (client: SyncTestClient) => new ThreadStore(await client.attach('page:child'));
    const [ownerThreads, memberThreads, guestThreads] = [await threadsOf(owner), await threadsOf(member), await threadsOf(guest)];
    const author = (id: string) => ({ id, name: id });

    const threadId = ownerThreads.createThread({ kind: 'page' }, `@${MEMBER} have a look`, [MEMBER], author(OWNER));
    await settled(1);
    await expect.poll(() => guestThreads.thread(threadId)?.messages.length).toBe(1);
    guestThreads.reply(threadId, 'Looks fine', [], author(GUEST));
    await settled(2);
    await expect.poll(() => memberThreads.thread(threadId)?.messages.length).toBe(2);
    // Mentioned and in the thread: one notification, for the mention.
    memberThreads.reply(threadId, `Agreed @${GUEST}`, [GUEST], author(MEMBER));
    await settled(4);
    expect(notes().slice(0, 2)).toEqual([
      [MEMBER, 'comment_mention', `${OWNER} mentioned you in a comment on “child”`, 'child'],
      [OWNER, 'comment_reply', `${GUEST} replied to a comment on “child”`, 'child'],
    ]);
    expect(notes().slice(2).sort()).toEqual(
      [
        [GUEST, 'comment_mention', `${MEMBER} mentioned you in a comment on “child”`, 'child'],
        [OWNER, 'comment_reply', `${MEMBER} replied to a comment on “child”`, 'child'],
      ].sort(),
    );
    await member.waitFor(() => member.invalidations.includes('notifications'));
    await owner.waitFor(() => owner.invalidations.includes('notifications'));

    // Editing a message writes it again: nobody hears of it twice, and only a newly mentioned person hears of it at all.
    await expect.poll(() => ownerThreads.thread(threadId)?.messages.length).toBe(3);
    const first = ownerThreads.thread(threadId)!.messages[0];
    ownerThreads.editMessage(threadId, first.id, `@${MEMBER} @${GUEST} have a look`, [MEMBER, GUEST]);
    const other = ownerThreads.createThread({ kind: 'page' }, 'A second thread', [], author(OWNER));
    await expect.poll(() => memberThreads.thread(other)?.messages.length).toBe(1);
    memberThreads.reply(other, 'Noted', [], author(MEMBER));
    await settled(6);
    expect(notes().slice(4).sort()).toEqual(
      [
        [GUEST, 'comment_mention', `${OWNER} mentioned you in a comment on “child”`, 'child'],
        [OWNER, 'comment_reply', `${MEMBER} replied to a comment on “child”`, 'child'],
      ].sort(),
    );
  });
});

import { strToU8, zipSync } from 'fflate';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import * as Y from 'yjs';
import { readBlocks, contentFragment } from '../../../editor/content/blocks';
import { authenticateRequest } from '../auth';
import { pageDoc, para, startTestServer, workspaceDoc, type TestServer } from '../testkit';
import { attachSync } from './attach';
import { storedDoc } from './testing/fixtures';
import { SyncTestClient } from './testing/syncTestClient';

// The hub on the real server: accounts, sessions and the HTTP API that raises the events.
let t: TestServer;
let sync: { close(): Promise<void> };
type Who = { token: string; id: string };
let owner: Who, member: Who, guest: Who;
let ws: string;
let ids: Record<string, string>;
const clients: SyncTestClient[] = [];

const url = (workspaceId = ws) => `${t.base.replace(/^http/, 'ws')}/sync/${encodeURIComponent(workspaceId)}`;
async function connect(who: Who): Promise<SyncTestClient> {
  const client = await SyncTestClient.connect(url(), { token: who.token });
  clients.push(client);
  return client;
}

beforeEach(async () => {
  t = await startTestServer();
  sync = attachSync({ storage: t.storage, events: t.server.events, server: t.server, authenticate: (req) => authenticateRequest(t.storage, req) });
  [owner, member, guest] = await Promise.all(['Olga', 'Max', 'Gia'].map((n) => t.signUp(n)));
  ws = String((await t.call('POST', '/api/workspaces', { token: owner.token, body: { name: 'Team' } })).body.id);
  await t.storage.setMember({ workspaceId: ws, userId: member.id, role: 'member' });
  const doc = workspaceDoc([{ title: 'Handbook' }, { title: 'Policies', parent: 'Handbook' }, { title: 'Private' }]);
  ids = doc.ids;
  await t.storage.appendUpdate(ws, 'workspace', doc.update);
  await t.storage.appendUpdate(ws, `page:${ids.Policies}`, pageDoc([para('Be kind')]));
  // The guest joins through an invitation to the handbook, as the app does it.
  const invite = await t.call('POST', `/api/workspaces/${ws}/invites`, { token: owner.token, body: { role: 'guest', pageId: ids.Handbook, level: 'comment' } });
  expect((await t.call('POST', `/api/invites/${invite.body.token}/accept`, { token: guest.token })).status).toBe(200);
});
afterEach(async () => {
  await Promise.all(clients.splice(0).map((c) => c.close()));
  await sync.close();
  await t.stop();
});

describe('the hub on the real server', () => {
  it('accepts a session token offered as a sub-protocol and answers "tesk"', async () => {
    const client = await connect(owner);
    expect(client.protocol).toBe('tesk');
    await expect(SyncTestClient.connect(url(), { token: 'x'.repeat(43) })).rejects.toMatchObject({ status: 401 });
    const stranger = await t.signUp('Stan');
    await expect(SyncTestClient.connect(url(), { token: stranger.token })).rejects.toMatchObject({ status: 403 });
  });

  it.each([
    ['its own origin', { origin: 'http://HOST' }, null],
    ['the origin a proxy forwarded', { origin: 'https://tesk.example', 'x-forwarded-host': 'tesk.example' }, null],
    ['no origin (not a browser page)', {}, null],
    ['another site', { origin: 'https://evil.example' }, 403],
    ['another site naming a forwarded host it is not', { origin: 'https://evil.example', 'x-forwarded-host': 'tesk.example' }, 403],
  ])('with the session cookie, takes a socket from %s', async (_, headers: Record<string, string>, status) => {
    const host = new URL(t.base).host;
    const all = { ...Object.fromEntries(Object.entries(headers).map(([k, v]) => [k, v.replace('HOST', host)])), cookie: `tesk_session=${member.token}` };
    const open = SyncTestClient.connect(url(), { headers: all });
    if (status) return expect(open).rejects.toMatchObject({ status });
    const client = await open;
    clients.push(client);
    expect(client.protocol).toBe('tesk');
  });

  it('lets a commenting guest comment but not change the page’s blocks, as the editor stores them', async () => {
    const name = `page:${ids.Policies}`;
    const g = await connect(guest);
    const m = await connect(member);
    const guestDoc = await g.attach(name);
    const memberDoc = await m.attach(name);
    expect(g.accessFrames).toContainEqual({ doc: name, level: 'comment' });
    guestDoc.getMap('comments').set('thread1', 'Nice');
    await m.waitFor(() => memberDoc.getMap('comments').get('thread1') === 'Nice');
    // Typing into the text is refused, stored nowhere and relayed to nobody.
    const text = contentFragment(guestDoc).get(0) as Y.XmlElement;
    (text.get(0) as Y.XmlText).insert(0, 'Never ');
    await g.waitFor(() => g.denied.length > 0);
    expect(g.denied).toEqual([{ doc: name, reason: 'You can only comment on this page', refused: true }]);
    memberDoc.getArray('marker').push([1]);
    await g.waitFor(() => guestDoc.getArray('marker').length === 1);
    expect(readBlocks(contentFragment(memberDoc))).toMatchObject([{ type: 'paragraph', content: [{ text: 'Be kind' }] }]);
    expect(readBlocks(contentFragment(await storedDoc(t.storage, ws, name)))).toMatchObject([{ type: 'paragraph', content: [{ text: 'Be kind' }] }]);
  });

  it('gives the guest the shared part of the tree and nothing of the page outside it', async () => {
    const g = await connect(guest);
    const tree = await g.attach('workspace');
    expect([...tree.getMap('pages').keys()].sort()).toEqual([ids.Handbook, ids.Policies].sort());
    expect(Buffer.from(Y.encodeStateAsUpdate(tree)).includes('Private')).toBe(false);
    await g.attach(`page:${ids.Private}`);
    expect(g.denied).toEqual([{ doc: `page:${ids.Private}`, reason: 'You don’t have access to this page', refused: false }]);
  });

  it('sends invalidate when access changes through the API, and drops pages the user lost', async () => {
    const g = await connect(guest);
    const o = await connect(owner);
    await g.attach(`page:${ids.Policies}`);
    const answer = await t.call('PUT', `/api/workspaces/${ws}/pages/${ids.Handbook}/access`, {
      token: owner.token,
      body: { principal: 'user', userId: guest.id, level: null },
    });
    expect(answer.status).toBe(200);
    await g.waitFor(() => g.invalidations.includes('access') && g.denied.length > 0);
    await o.waitFor(() => o.invalidations.includes('access'));
    expect(g.denied).toEqual([{ doc: `page:${ids.Policies}`, reason: 'You don’t have access to this page', refused: false }]);
  });

  it('closes a removed member with 4003 and a deleted workspace with 4004, through the API', async () => {
    const m = await connect(member);
    const o = await connect(owner);
    expect((await t.call('DELETE', `/api/workspaces/${ws}/members/${member.id}`, { token: owner.token })).status).toBe(200);
    expect((await m.closed).code).toBe(4003);
    await expect(SyncTestClient.connect(url(), { token: member.token })).rejects.toMatchObject({ status: 403 });
    expect((await t.call('DELETE', `/api/workspaces/${ws}`, { token: owner.token })).status).toBe(200);
    expect((await o.closed).code).toBe(4004);
    expect(await t.storage.documentNames(ws)).toEqual([]);
  });

  it('hands documents restored from a backup to sockets already following them', async () => {
    const fresh = String((await t.call('POST', '/api/workspaces', { token: owner.token, body: { name: 'Restored' } })).body.id);
    const client = await SyncTestClient.connect(url(fresh), { token: owner.token });
    clients.push(client);
    const tree = await client.attach('workspace');
    const page = await client.attach(`page:${ids.Policies}`);
    const backup = zipSync({
      'manifest.json': strToU8(JSON.stringify({ format: 'workspace-backup', version: 1, docs: ['workspace', `page:${ids.Policies}`], files: [] })),
      'docs/workspace.yjs': workspaceDoc([{ title: 'From the backup' }]).update,
      [`docs/${encodeURIComponent(`page:${ids.Policies}`)}.yjs`]: pageDoc([para('Restored text')]),
    });
    const answer = await t.call('POST', `/api/workspaces/${fresh}/restore`, { token: owner.token, raw: backup, headers: { 'content-type': 'application/zip' } });
    expect(answer.status).toBe(200);
    await client.waitFor(() => tree.getMap('pages').size === 1 && readBlocks(contentFragment(page)).length === 1);
    expect(readBlocks(contentFragment(page))).toMatchObject([{ content: [{ text: 'Restored text' }] }]);
  });
});

import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { BlockJson } from '../../../editor/content/types';
import { pageDoc, para, startTestServer, workspaceDoc, type TestServer } from '../testkit';

let t: TestServer;
type Who = { token: string; id: string };
let owner: Who, member: Who, guest: Who, outsider: Who;
let ws: string;
let ids: Record<string, string>;

const media = (fileId: string, name = 'x'): BlockJson => ({ type: 'media', attrs: { kind: 'image', src: `local:${fileId}`, name } });
const FILE_A = 'fileAAAAAAAAAAAA';
const FILE_B = 'fileBBBBBBBBBBBB';
const FILE_C = 'fileCCCCCCCCCCCC';

const upload = (who: Who | null, id: string, bytes: Uint8Array, headers: Record<string, string> = {}, workspace = ws) =>
  t.call('POST', `/api/workspaces/${workspace}/files`, {
    token: who?.token,
    raw: bytes,
    headers: { 'content-type': 'image/png', 'x-file-id': id, 'x-file-name': encodeURIComponent('Café plan.png'), ...headers },
  });

beforeEach(async () => {
  t = await startTestServer({ limits: { fileBytes: 64 * 1024, workspaceBytes: 200 * 1024 } });
  [owner, member, guest, outsider] = await Promise.all(['Olga', 'Max', 'Gia', 'Otto'].map((n) => t.signUp(n)));
  ws = String((await t.call('POST', '/api/workspaces', { token: owner.token, body: { name: 'Team' } })).body.id);
  await t.storage.setMember({ workspaceId: ws, userId: member.id, role: 'member' });
  await t.storage.setMember({ workspaceId: ws, userId: guest.id, role: 'guest' });
  const doc = workspaceDoc([{ title: 'Guide', cover: `local:${FILE_C}` }, { title: 'Chapter', parent: 'Guide' }, { title: 'Secret' }]);
  ids = doc.ids;
  await t.storage.appendUpdate(ws, 'workspace', doc.update);
  await t.storage.appendUpdate(ws, `page:${ids.Guide}`, pageDoc([para('Welcome <script>alert(1)</script>'), media(FILE_A)]));
  await t.storage.appendUpdate(ws, `page:${ids.Chapter}`, pageDoc([para('Chapter text')]));
  await t.storage.appendUpdate(ws, `page:${ids.Secret}`, pageDoc([para('Do not share'), media(FILE_B)]));
});
afterEach(async () => {
  await t.stop();
});

const bytes = (n: number, fill = 7) => new Uint8Array(n).fill(fill);

describe('files', () => {
  it('stores an upload and serves it as a download that cannot run as a page', async () => {
    expect((await upload(member, FILE_A, bytes(10))).status).toBe(200);
    const got = await t.call('GET', `/api/workspaces/${ws}/files/${FILE_A}`, { token: owner.token });
    expect(got.status).toBe(200);
    expect(Array.from(got.bytes)).toEqual(Array.from(bytes(10)));
    expect(got.headers.get('content-type')).toBe('image/png');
    expect(got.headers.get('x-content-type-options')).toBe('nosniff');
    expect(got.headers.get('content-security-policy')).toMatch(/^sandbox/);
    expect(got.headers.get('content-disposition')).toBe(`attachment; filename="Caf_ plan.png"; filename*=UTF-8''Caf%C3%A9%20plan.png`);
    expect((await t.call('GET', `/api/workspaces/${ws}`, { token: owner.token })).body.usage).toEqual({ bytes: 10, limit: 200 * 1024 });
  });

  it('keeps a script type from choosing how the file is shown', async () => {
    await upload(member, FILE_A, new TextEncoder().encode('<script>alert(1)</script>'), { 'content-type': 'text/html' });
    const got = await t.call('GET', `/api/workspaces/${ws}/files/${FILE_A}`, { token: owner.token });
    expect(got.headers.get('content-disposition')).toMatch(/^attachment/);
    expect(got.headers.get('content-security-policy')).toMatch(/sandbox/);
    await upload(member, FILE_B, bytes(3), { 'content-type': 'text/html; <script>', 'x-file-name': '..%2F..%2Fetc%2Fpasswd' });
    const odd = await t.call('GET', `/api/workspaces/${ws}/files/${FILE_B}`, { token: owner.token });
    expect(odd.headers.get('content-type')).toBe('application/octet-stream');
    expect(odd.headers.get('content-disposition')).toContain(`filename*=UTF-8''.._.._etc_passwd`);
  });

  it('accepts a retried upload of the same bytes and refuses different bytes under a taken id', async () => {
    await upload(member, FILE_A, bytes(5));
    expect((await upload(owner, FILE_A, bytes(5))).status).toBe(200);
    expect((await upload(owner, FILE_A, bytes(5, 9))).status).toBe(409);
    expect(Array.from((await t.storage.getFile(ws, FILE_A))?.bytes ?? [])).toEqual(Array.from(bytes(5)));
  });

  it('refuses uploads by outsiders, guests who cannot edit, without a token, oversize, over quota and with bad ids', async () => {
    const cases: [string, Who | null, string, Uint8Array, number][] = [
      ['outsider', outsider, FILE_A, bytes(1), 403],
      ['guest without edit', guest, FILE_A, bytes(1), 403],
      ['no token', null, FILE_A, bytes(1), 401],
      ['oversize', member, FILE_A, bytes(64 * 1024 + 1), 413],
      ['bad id', member, 'bad/id', bytes(1), 400],
      ['empty id', member, '', bytes(1), 400],
    ];
    for (const [label, who, id, data, status] of cases) expect([label, (await upload(who, id, data)).status]).toEqual([label, status]);
    expect((await upload(member, FILE_A, bytes(1), {}, 'nope-workspace')).status).toBe(404);
    for (const id of ['q1', 'q2', 'q3']) expect((await upload(member, `quota${id}aaaaaaaaa`, bytes(60 * 1024))).status).toBe(200);
    const full = await upload(member, 'quotaq4aaaaaaaaa', bytes(60 * 1024));
    expect([full.status, full.body.error]).toEqual([413, 'This workspace has no room left for files.']);
    await t.storage.setAccess(ws, { pageId: ids.Guide, principal: 'user', userId: guest.id, level: 'edit' });
    expect((await upload(guest, 'guestfileaaaaaaa', bytes(1))).status).toBe(200);
  });

  it('lets a guest read only files of pages they can open', async () => {
    await upload(owner, FILE_A, bytes(2));
    await upload(owner, FILE_B, bytes(2));
    await upload(owner, FILE_C, bytes(2));
    await t.storage.setAccess(ws, { pageId: ids.Guide, principal: 'user', userId: guest.id, level: 'view' });
    const read = async (who: Who, id: string) => (await t.call('GET', `/api/workspaces/${ws}/files/${id}`, { token: who.token })).status;
    expect(await read(guest, FILE_A)).toBe(200);
    expect(await read(guest, FILE_C)).toBe(200); // the page's cover
    expect(await read(guest, FILE_B)).toBe(403);
    expect(await read(member, FILE_B)).toBe(200);
    expect(await read(outsider, FILE_A)).toBe(403);
    expect(await read(owner, 'missingfileaaaaa')).toBe(404);
    expect(await read(owner, 'bad%2Fid')).toBe(400);
  });
});

describe('public pages', () => {
  const publish = (pageId: string, body: object) =>
    t.call('PUT', `/api/workspaces/${ws}/pages/${pageId}/publish`, { token: owner.token, body: { subpages: true, ...body } });

  it('reads a published page with its sub-pages as block JSON; the top page keeps its parent private', async () => {
    await publish(ids.Guide, { slug: 'guide', duplicate: true });
    const answer = await t.call('GET', '/api/public/guide');
    expect(answer.status).toBe(200);
    const pages = answer.body.pages as { id: string; parentId: string | null; title: string; blocks: BlockJson[] }[];
    expect(pages.map((p) => [p.title, p.parentId])).toEqual([
      ['Guide', null],
      ['Chapter', ids.Guide],
    ]);
    expect(pages[0].blocks[1]).toMatchObject({ type: 'media', attrs: { src: `local:${FILE_A}` } });
    expect(answer.body.duplicate).toBe(true);
    await publish(ids.Chapter, { slug: 'chapter-only' });
    const sub = await t.call('GET', '/api/public/chapter-only');
    expect((sub.body.pages as { parentId: string | null }[])[0].parentId).toBeNull();
    await publish(ids.Guide, { slug: 'guide', subpages: false });
    expect(((await t.call('GET', '/api/public/guide')).body.pages as unknown[]).length).toBe(1);
  });

  it('serves only the files the published pages refer to', async () => {
    await upload(owner, FILE_A, bytes(4));
    await upload(owner, FILE_B, bytes(4));
    await publish(ids.Guide, { slug: 'guide' });
    const ok = await t.call('GET', `/p/guide/files/${FILE_A}`);
    expect([ok.status, ok.headers.get('content-security-policy')?.startsWith('sandbox')]).toEqual([200, true]);
    for (const path of [`/p/guide/files/${FILE_B}`, `/p/nothing/files/${FILE_A}`, '/p/guide/files/bad%2Fid', `/p/guide/files/${FILE_C}`]) {
      expect([path, (await t.call('GET', path)).status]).toEqual([path, 404]);
    }
  });

  it('refuses unpublished, unknown and malformed slugs, and pages moved to the trash', async () => {
    await publish(ids.Guide, { slug: 'guide' });
    for (const slug of ['secret', 'nope-nope', 'UPPER', '..', '%zz']) expect((await t.call('GET', `/api/public/${slug}`)).status).toBeGreaterThanOrEqual(400);
    await t.call('DELETE', `/api/workspaces/${ws}/pages/${ids.Guide}/publish`, { token: owner.token });
    expect((await t.call('GET', '/api/public/guide')).status).toBe(404);
  });

  it('renders a plain read-only HTML page with every text escaped', async () => {
    await publish(ids.Guide, { slug: 'guide' });
    const page = await t.call('GET', '/p/guide');
    const html = Buffer.from(page.bytes).toString('utf8');
    expect(page.headers.get('content-type')).toBe('text/html; charset=utf-8');
    expect(page.headers.get('content-security-policy')).toMatch(/default-src 'none'/);
    expect(html).toContain('<h1>Guide</h1>');
    expect(html).toContain('Welcome &lt;script&gt;alert(1)&lt;/script&gt;');
    expect(html).not.toContain('<script>');
    expect(html).toContain('noindex');
    expect(html).toContain('Chapter text');
    expect(html).not.toContain('Do not share');
  });
});

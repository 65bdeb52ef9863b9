import { strToU8, zipSync, type Zippable } from 'fflate';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import * as Y from 'yjs';
import { readPage } from '../../../core/workspace/page';
import { contentFragment, readBlocks } from '../../../editor/content/blocks';
import { pageDoc, para, startTestServer, workspaceDoc, type TestServer } from '../testkit';
import { loadDocument } from '../workspaceTree';

let t: TestServer;
let owner: { token: string; id: string };
let member: { token: string; id: string };
let ws: string;

const FILE = 'imgAAAAAAAAAAAAA';
const docEntry = (name: string) => `docs/${encodeURIComponent(name)}.yjs`;

/** A backup laid out as the app writes one: manifest (indented by 2), docs/{name}.yjs and files/{id}, level 6. */
function backup(change: (zip: Zippable, manifest: Record<string, unknown>) => void = () => {}): { zip: Uint8Array; ids: Record<string, string> } {
  const { update, ids } = workspaceDoc([{ title: 'Notes' }, { title: 'Ideas', parent: 'Notes' }]);
  const docs: Record<string, Uint8Array> = {
    workspace: update,
    [`page:${ids.Notes}`]: pageDoc([para('Restored text'), { type: 'media', attrs: { kind: 'image', src: `local:${FILE}`, name: 'pic.png' } }]),
    [`page:${ids.Ideas}`]: pageDoc([para('More')]),
  };
  const zip: Zippable = {};
  for (const [name, bytes] of Object.entries(docs)) zip[docEntry(name)] = bytes;
  zip[`files/${FILE}`] = new Uint8Array([137, 80, 78, 71]);
  const manifest: Record<string, unknown> = {
    format: 'workspace-backup',
    version: 1,
    createdAt: 1,
    workspace: 'My workspace',
    docs: Object.keys(docs),
    files: [{ id: FILE, name: 'pic.png', type: 'image/png', size: 4, path: `files/${FILE}` }],
  };
  change(zip, manifest);
  zip['manifest.json'] = strToU8(JSON.stringify(manifest, null, 2));
  return { zip: zipSync(zip, { level: 6 }), ids };
}

const restore = (zip: Uint8Array, who = owner, workspace = ws) =>
  t.call('POST', `/api/workspaces/${workspace}/restore`, { token: who.token, raw: zip, headers: { 'content-type': 'application/zip' } });

beforeEach(async () => {
  t = await startTestServer({ limits: { restoreBytes: 256 * 1024, fileBytes: 64 * 1024 } });
  owner = await t.signUp('Olga');
  member = await t.signUp('Max');
  ws = String((await t.call('POST', '/api/workspaces', { token: owner.token, body: { name: 'Copied' } })).body.id);
  await t.storage.setMember({ workspaceId: ws, userId: member.id, role: 'member' });
});
afterEach(async () => {
  await t.stop();
});

describe('restore into a new shared workspace', () => {
  it('writes every document and file of a backup', async () => {
    const { zip, ids } = backup();
    const answer = await restore(zip);
    expect(answer.status).toBe(200);
    expect(await t.storage.documentNames(ws)).toEqual([`page:${ids.Ideas}`, `page:${ids.Notes}`, 'workspace'].sort());
    const doc = await loadDocument(t.storage, ws, 'workspace');
    const titles: string[] = [];
    doc.getMap('pages').forEach((entry, key) => titles.push(readPage(key, entry)?.title ?? '?'));
    expect(titles.sort()).toEqual(['Ideas', 'Notes']);
    const page = await loadDocument(t.storage, ws, `page:${ids.Notes}`);
    expect(readBlocks(contentFragment(page))[0]).toMatchObject({ type: 'paragraph', content: [{ text: 'Restored text' }] });
    expect(await t.storage.getFile(ws, FILE)).toMatchObject({ name: 'pic.png', type: 'image/png', size: 4 });
    // The restored tree is what access and publishing see.
    const pub = await t.call('PUT', `/api/workspaces/${ws}/pages/${ids.Notes}/publish`, { token: owner.token, body: { slug: 'restored' } });
    expect(pub.status).toBe(200);
    expect(((await t.call('GET', '/api/public/restored')).body.pages as unknown[]).length).toBe(2);
    // Only an empty workspace is filled: a second restore would merge, not replace.
    expect((await restore(zip)).status).toBe(409);
  });

  const damaged: [string, () => Uint8Array, RegExp][] = [
    ['not a zip', () => strToU8('just some text, not a zip at all'), /isn't a valid zip/],
    ['no manifest', () => zipSync({ 'docs/workspace.yjs': new Uint8Array([0, 0]) }), /no manifest/],
    ['a newer version', () => backup((_, m) => (m.version = 2)).zip, /newer version/],
    ['a listed document missing', () => backup((zip) => delete zip[docEntry('workspace')]).zip, /incomplete \(missing workspace\)/],
    ['no workspace document', () => backup((_, m) => (m.docs = (m.docs as string[]).filter((d) => d !== 'workspace'))).zip, /missing workspace/],
    [
      'a damaged update',
      () =>
        backup((zip, m) => {
          const name = (m.docs as string[])[1];
          zip[docEntry(name)] = new Uint8Array([255, 255, 255, 1, 2, 3]);
        }).zip,
      /damaged \(page:.* can't be read\)/,
    ],
    ['a bad document name', () => backup((zip, m) => ((m.docs as string[]).push('../etc'), (zip[docEntry('../etc')] = new Uint8Array([0, 0])))).zip, /invalid name/],
    ['a bad file id', () => backup((_, m) => (m.files = [{ id: '../x', name: 'x', type: 'x/y', size: 1, path: 'files/../x' }])).zip, /invalid id/],
    ['a file of the wrong size', () => backup((_, m) => ((m.files as { size: number }[])[0].size = 99)).zip, /damaged \(pic\.png/],
    ['a file over the limit', () => backup((zip) => (zip[`files/${FILE}`] = new Uint8Array(64 * 1024 + 1))).zip, /larger than/],
  ];
  it.each(damaged)('refuses a backup with %s and changes nothing', async (_, make, message) => {
    const answer = await restore(make());
    expect(answer.status).toBe(400);
    expect(answer.body.error).toMatch(message);
    expect(await t.storage.documentNames(ws)).toEqual([]);
    expect(await t.storage.filesUsage(ws)).toBe(0);
  });

  it('refuses members, outsiders, oversize zips and a workspace that already has documents', async () => {
    const { zip } = backup();
    expect((await restore(zip, member)).status).toBe(403);
    expect((await restore(zip, await t.signUp('Otto'))).status).toBe(403);
    expect((await restore(new Uint8Array(256 * 1024 + 1))).status).toBe(413);
    expect(await t.storage.documentNames(ws)).toEqual([]);
    const doc = new Y.Doc();
    doc.getMap('pages').set('x', new Y.Map());
    await t.storage.appendUpdate(ws, 'workspace', Y.encodeStateAsUpdate(doc));
    const busy = await restore(zip);
    expect([busy.status, busy.body.error]).toEqual([409, 'Only a new, empty workspace can be filled from a backup.']);
    expect(await t.storage.documentNames(ws)).toEqual(['workspace']);
  });
});

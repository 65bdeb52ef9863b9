import { strToU8, zipSync } from 'fflate';
import * as Y from 'yjs';
import { test, expect, openApp } from './fixtures';

test('a saved backup restores the workspace as it was, after a safety copy of what came since', async ({ page }) => {
  await openApp(page, '/?debug#/home');
  await page.evaluate(async () => {
    const app = window.__app!;
    app.createPage(null, 'Before the backup');
    await app.registry.flushAll();
  });
  const sidebar = page.getByRole('navigation', { name: 'Sidebar' });
  const tree = page.getByRole('tree', { name: 'Pages' });
  await sidebar.getByRole('button', { name: 'Settings', exact: true }).click();
  const settings = page.getByRole('dialog', { name: 'Settings' });
  await settings.getByRole('button', { name: 'Data & backups' }).click();
  await expect(settings.getByText('No backups yet.').first()).toBeVisible();
  await settings.getByRole('button', { name: 'Back up now' }).click();
  await expect(page.getByRole('status').filter({ hasText: 'Backup saved' })).toBeVisible();
  const list = settings.getByRole('list', { name: 'Saved backups' });
  await expect(list.getByRole('listitem')).toHaveCount(1);
  await expect(settings.getByText(/^Last backup just now\.$/)).toBeVisible();
  await page.keyboard.press('Escape');

  await page.evaluate(async () => {
    const app = window.__app!;
    app.createPage(null, 'After the backup');
    await app.registry.flushAll();
  });
  await expect(tree.getByRole('treeitem', { name: 'After the backup' })).toBeVisible();

  await sidebar.getByRole('button', { name: 'Settings', exact: true }).click();
  await settings.getByRole('button', { name: 'Data & backups' }).click();
  await list.getByRole('button', { name: /^Restore the backup from / }).click();
  const confirm = page.getByRole('dialog', { name: 'Restore backup?' });
  await expect(confirm).toContainText('Everything in this workspace now is replaced.');
  await Promise.all([page.waitForEvent('load'), confirm.getByRole('button', { name: 'Replace and reload' }).click()]);
  await page.waitForFunction(() => '__app' in window);

  await expect(tree.getByRole('treeitem', { name: 'Before the backup' })).toBeVisible();
  await expect(tree.getByRole('treeitem', { name: 'After the backup' })).toHaveCount(0);
  // The state just before the restore was kept as a backup of its own.
  await sidebar.getByRole('button', { name: 'Settings', exact: true }).click();
  await settings.getByRole('button', { name: 'Data & backups' }).click();
  await expect(list.getByRole('listitem')).toHaveCount(2);
});

test('a file that is no backup is refused with its reason', async ({ page }) => {
  await openApp(page, '/?debug#/home');
  await page.getByRole('navigation', { name: 'Sidebar' }).getByRole('button', { name: 'Settings', exact: true }).click();
  const settings = page.getByRole('dialog', { name: 'Settings' });
  await settings.getByRole('button', { name: 'Data & backups' }).click();
  const chooser = page.waitForEvent('filechooser');
  await settings.getByRole('button', { name: 'Restore from file…' }).click();
  await (await chooser).setFiles({ name: 'notes.zip', mimeType: 'application/zip', buffer: Buffer.from('not a zip at all') });
  await expect(page.getByRole('status').filter({ hasText: "That file isn't a workspace backup (it isn't a valid zip)." })).toBeVisible();
  await expect(page.getByRole('dialog', { name: 'Restore backup?' })).toHaveCount(0);
});

/** A backup zip made by hand: the workspace as a fresh window would store it, and the given files. */
function handMadeBackup(files: { id: string; name: string; bytes: Uint8Array }[]): Buffer {
  const entries: Record<string, Uint8Array> = {
    'docs/workspace.yjs': Y.encodeStateAsUpdate(new Y.Doc()),
    'manifest.json': strToU8(
      JSON.stringify({
        format: 'workspace-backup',
        version: 1,
        createdAt: Date.UTC(2026, 0, 2, 10, 0),
        workspace: 'Elsewhere',
        docs: ['workspace'],
        files: files.map((f) => ({ id: f.id, name: f.name, type: 'application/octet-stream', size: f.bytes.length, path: `files/${f.id}` })),
      }),
    ),
  };
  for (const f of files) entries[`files/${f.id}`] = f.bytes;
  return Buffer.from(zipSync(entries, { level: 1 }));
}

const goodBackup = handMadeBackup([{ id: 'fine000000000001', name: 'fine.bin', bytes: new Uint8Array([1, 2, 3]) }]);

test.describe('a backup that cannot be restored changes nothing', () => {
  const cases = [
    {
      name: 'a file id that climbs out of its folder',
      file: () => handMadeBackup([{ id: '../../evil', name: 'evil.bin', bytes: new Uint8Array([6, 6, 6]) }]),
      message: 'The backup is damaged (a file has an invalid id).',
      asks: true,
    },
    {
      name: 'a truncated zip',
      file: () => goodBackup.subarray(0, Math.floor(goodBackup.length / 2)),
      message: "That file isn't a workspace backup (it isn't a valid zip).",
      asks: false,
    },
    {
      name: 'a file of 210 MB',
      file: () => handMadeBackup([{ id: 'huge000000000001', name: 'huge.mov', bytes: new Uint8Array(210 * 1024 * 1024) }]),
      message: 'The backup can\'t be restored: “huge.mov” is larger than 200 MB. Files must be 200 MB or smaller.',
      asks: true,
    },
  ];
  for (const { name, file, message, asks } of cases) {
    test(`refuses ${name} with its message`, async ({ page }) => {
      await openApp(page, '/?debug#/home');
      await page.evaluate(async () => {
        const app = window.__app!;
        app.createPage(null, 'Kept through it all');
        await app.registry.flushAll();
      });
      const sidebar = page.getByRole('navigation', { name: 'Sidebar' });
      const tree = page.getByRole('tree', { name: 'Pages' });
      await sidebar.getByRole('button', { name: 'Settings', exact: true }).click();
      const settings = page.getByRole('dialog', { name: 'Settings' });
      await settings.getByRole('button', { name: 'Data & backups' }).click();
      const chooser = page.waitForEvent('filechooser');
      await settings.getByRole('button', { name: 'Restore from file…' }).click();
      await (await chooser).setFiles({ name: 'backup.workspace.zip', mimeType: 'application/zip', buffer: file() });
      if (asks) {
        const confirm = page.getByRole('dialog', { name: 'Restore backup?' });
        await expect(confirm).toContainText('“Elsewhere”');
        await confirm.getByRole('button', { name: 'Replace and reload' }).click();
      }
      await expect(page.getByRole('status').filter({ hasText: message })).toBeVisible();
      // Checked before anything happened: not even the safety copy was made.
      await expect(settings.getByText('No backups yet.').first()).toBeVisible();
      await expect(settings.getByRole('list', { name: 'Saved backups' }).getByRole('listitem')).toHaveCount(0);

      await page.reload();
      await page.waitForFunction(() => '__app' in window);
      await expect(tree.getByRole('treeitem', { name: 'Kept through it all' })).toBeVisible();
      await expect(tree.getByRole('treeitem', { name: 'Getting started' })).toBeVisible();
      const files = await page.evaluate(() =>
        new Promise<string[]>((done, fail) => {
          const open = indexedDB.open('workspace-files');
          open.onerror = () => fail(open.error);
          open.onsuccess = () => {
            const db = open.result;
            if (!db.objectStoreNames.contains('files')) return done([]);
            const keys = db.transaction('files').objectStore('files').getAllKeys();
            keys.onsuccess = () => done(keys.result.map(String));
          };
        }),
      );
      expect(files).toEqual([]);
    });
  }
});

import { unzipSync } from 'fflate';
import { afterEach, beforeEach, expect, it } from 'vitest';
import { buildExport } from './build';
import { exportTestSource, type ExportTestSource } from './testSource';
import { exportWorkspace, type WorkspaceExportServices } from './workspaceExport';

let src: ExportTestSource;
beforeEach(async () => {
  src = await exportTestSource();
});
afterEach(() => src.dispose());

function services(saved: { data: Uint8Array; name: string; type: string }[]): WorkspaceExportServices {
  return {
    build: (source, ids, format, options) => buildExport(source, ids, format, { ...options, files: src.files }),
    backup: async () => new Uint8Array([80, 75, 5, 6]),
    save: (data, name, type) => saved.push({ data, name, type }),
  };
}

it('zips every top-level page with its descendants as Markdown, databases as CSV, and a backup', async () => {
  const home = src.store.createPage({ title: 'Home' });
  src.store.createPage({ title: 'Child', parentId: home.id });
  src.store.createPage({ title: 'Notes' });
  const db = src.dbs.create({ inline: false, name: 'Tasks', blankRows: 0 });
  src.dbs.addRow(db.id, { title: 'Write' });
  await src.write(`page:${home.id}`, [{ type: 'paragraph', content: [{ type: 'text', text: 'hello' }] }]);
  const saved: { data: Uint8Array; name: string; type: string }[] = [];

  expect(await exportWorkspace(src, 'My / Space', services(saved))).toBe('Exported 5 pages');
  expect(saved.map((s) => [s.name, s.type])).toEqual([['My Space export.zip', 'application/zip']]);
  const entries = unzipSync(saved[0].data);
  expect(Object.keys(entries).sort()).toEqual(['Home.md', 'Home/Child.md', 'My Space backup.workspace.zip', 'Notes.md', 'Tasks.csv', 'Tasks/Write.md']);
  expect(new TextDecoder().decode(entries['Home.md'])).toContain('hello');
  expect(new TextDecoder().decode(entries['Tasks.csv'])).toContain('Write');
  expect([...entries['My Space backup.workspace.zip']]).toEqual([80, 75, 5, 6]);
});

it('still gives a zip for an empty workspace, and downloads nothing when the backup fails', async () => {
  const saved: { data: Uint8Array; name: string; type: string }[] = [];
  expect(await exportWorkspace(src, '', services(saved))).toBe('Exported');
  expect(saved.map((s) => s.name)).toEqual(['Workspace export.zip']);
  expect(Object.keys(unzipSync(saved[0].data))).toEqual(['Workspace backup.workspace.zip']);
  const failing = { ...services(saved), backup: () => Promise.reject(new Error('Disk full')) };
  await expect(exportWorkspace(src, 'W', failing)).rejects.toThrow('Disk full');
  expect(saved).toHaveLength(1);
});

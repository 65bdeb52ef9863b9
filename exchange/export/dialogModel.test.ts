import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { buildExport } from './build';
import {
  exportedMessage, exportHeading, failureMessage, FORMAT_CARDS, runExport, showsRecursiveSwitch, type ExportServices,
} from './dialogModel';
import { exportTestSource, type ExportTestSource } from './testSource';

let src: ExportTestSource;
beforeEach(async () => {
  src = await exportTestSource();
});
afterEach(() => src.dispose());

function services(overrides: Partial<ExportServices> = {}) {
  const saved: { data: Uint8Array; name: string; type: string }[] = [];
  const printed: string[] = [];
  const all: ExportServices = {
    build: (source, ids, format, options) => buildExport(source, ids, format, { ...options, files: src.files }),
    print: async (_source, pageId) => void printed.push(pageId),
    save: (data, name, type) => void saved.push({ data, name, type }),
    ...overrides,
  };
  return { all, saved, printed };
}

describe('texts', () => {
  it('offers the three cards in order, Markdown first', () => {
    expect(FORMAT_CARDS.map((c) => [c.value, c.label])).toEqual([['markdown', 'Markdown'], ['html', 'HTML'], ['pdf', 'PDF']]);
    expect(FORMAT_CARDS[2].text).toBe('Opens your browser’s print dialog; choose “Save as PDF”.');
  });

  it.each([
    ['Plans', 'Export “Plans”'],
    ['', 'Export “Untitled”'],
  ])('heads a page titled %j with %j', (title, expected) => {
    expect(exportHeading(title)).toBe(expected);
  });

  it.each([
    [0, 'Exported'],
    [1, 'Exported'],
    [2, 'Exported 2 pages'],
    [14, 'Exported 14 pages'],
  ])('reports %i pages as %j', (pages, expected) => {
    expect(exportedMessage(pages)).toBe(expected);
  });

  it.each([
    [new Error('Page not found'), 'Page not found'],
    [new Error(''), 'Export failed'],
    ['a string', 'Export failed'],
    [undefined, 'Export failed'],
  ])('reports the failure %j as %j', (error, expected) => {
    expect(failureMessage(error)).toBe(expected);
  });
});

describe('the sub-pages switch', () => {
  it('shows for a page with sub-pages, a database page and a page with an inline database, never for PDF', () => {
    const plain = src.store.createPage({ title: 'Plain' }).id;
    const parent = src.store.createPage({ title: 'Parent' }).id;
    src.store.createPage({ title: 'Child', parentId: parent });
    const host = src.store.createPage({ title: 'Host' }).id;
    src.dbs.create({ inline: true, hostPageId: host, name: 'Inline', blankRows: 0 });
    const db = src.dbs.create({ inline: false, name: 'Tasks', blankRows: 0 });
    const shown = (id: string) => (['markdown', 'html', 'pdf'] as const).map((f) => showsRecursiveSwitch(src, id, f));
    expect(shown(plain)).toEqual([false, false, false]);
    expect(shown(parent)).toEqual([true, true, false]);
    expect(shown(host)).toEqual([true, true, false]);
    expect(shown(db.hostPageId)).toEqual([true, true, false]);
    expect(shown('missing')).toEqual([false, false, false]);
  });
});

describe('running', () => {
  it('downloads a zip of the page and its sub-pages when the switch is on', async () => {
    const parent = src.store.createPage({ title: 'Parent' }).id;
    src.store.createPage({ title: 'Child', parentId: parent });
    const { all, saved } = services();
    expect(await runExport(src, { pageId: parent, format: 'markdown', recursive: true }, all)).toBe('Exported 2 pages');
    expect(saved.map((s) => [s.name, s.type])).toEqual([['Parent.zip', 'application/zip']]);
  });

  it('downloads the page alone when the switch is off', async () => {
    const parent = src.store.createPage({ title: 'Parent' }).id;
    src.store.createPage({ title: 'Child', parentId: parent });
    const { all, saved } = services();
    expect(await runExport(src, { pageId: parent, format: 'html', recursive: false }, all)).toBe('Exported');
    expect(saved.map((s) => [s.name, s.type])).toEqual([['Parent.html', 'text/html']]);
  });

  it('prints for PDF and downloads nothing', async () => {
    const id = src.store.createPage({ title: 'P' }).id;
    const { all, saved, printed } = services();
    expect(await runExport(src, { pageId: id, format: 'pdf', recursive: true }, all)).toBe('Exported');
    expect(printed).toEqual([id]);
    expect(saved).toEqual([]);
  });

  it('downloads nothing when the build fails', async () => {
    const save = vi.fn();
    const { all } = services({ save, build: async () => Promise.reject(new Error('Disk on fire')) });
    await expect(runExport(src, { pageId: 'x', format: 'markdown', recursive: true }, all)).rejects.toThrow('Disk on fire');
    expect(save).not.toHaveBeenCalled();
  });
});

import { zipSync } from 'fflate';
import { describe, expect, it } from 'vitest';
import { bytesFile, MAX_IMPORT_BYTES, readFileSet, type ImportFile } from './fileSet';
import { displayName, extensionOf, folderOf, resolveTarget, withoutExtension } from './names';

const enc = (s: string) => new TextEncoder().encode(s);

describe('readFileSet', () => {
  it('unpacks zips (and zips inside them, without their folder), skipping folders and system files', async () => {
    const inner = zipSync({ 'deep/c.md': enc('c') });
    const outer = zipSync({
      'top/': new Uint8Array(),
      'top/a.md': enc('a'),
      '__MACOSX/top/._a.md': enc('x'),
      'top/.DS_Store': enc('x'),
      'top/nested/inner.ZIP': inner,
    });
    const vfs = await readFileSet([bytesFile('Export.zip', outer), bytesFile('Folder/b.md', 'b')]);
    expect([...vfs.keys()].sort()).toEqual(['Folder/b.md', 'deep/c.md', 'top/a.md']);
    expect(new TextDecoder().decode(vfs.get('deep/c.md')!.data)).toBe('c');
  });

  it.each([
    ['a broken zip', [bytesFile('broken.zip', 'not a zip')], 'broken.zip isn\'t a valid zip file.'],
    ['an empty zip file', [bytesFile('Empty.Zip', '')], 'Empty.Zip isn\'t a valid zip file.'],
    ['nothing', [], 'No files to import.'],
    ['a zip of folders only', [bytesFile('f.zip', zipSync({ 'a/': new Uint8Array() }))], 'No files to import.'],
  ])('fails for %s', async (_, input, message) => {
    await expect(readFileSet(input)).rejects.toThrow(message);
  });

  it('refuses more than 500 MB before reading anything', async () => {
    let reads = 0;
    const big = (path: string, size: number): ImportFile => ({ path, size, read: async () => (reads++, new Uint8Array()) });
    await expect(readFileSet([big('a.md', MAX_IMPORT_BYTES - 1), big('b.md', 2)])).rejects.toThrow('Imports are limited to 500 MB at a time.');
    expect(reads).toBe(0);
    await expect(readFileSet([big('a.md', MAX_IMPORT_BYTES)])).resolves.toHaveProperty('size', 1);
  });

  it('refuses a zip whose contents would grow past 500 MB, before inflating them', async () => {
    // Deflated noise, so the archive may plausibly claim a thousand times its size.
    const noise = new Uint8Array(600 * 1024);
    for (let i = 0; i < noise.length; i += 65536) crypto.getRandomValues(noise.subarray(i, i + 65536));
    const zip = zipSync({ 'a.bin': [noise, { level: 1 }] });
    // The central directory's "uncompressed size" of the one entry, written as if it were huge.
    const view = new DataView(zip.buffer);
    const central = zip.findIndex((_, i) => i + 4 <= zip.length && view.getUint32(i, true) === 0x02014b50);
    view.setUint32(central + 24, MAX_IMPORT_BYTES + 1, true);
    await expect(readFileSet([bytesFile('bomb.zip', zip)])).rejects.toThrow('Imports are limited to 500 MB at a time.');
  });
});

describe('one allowance for nested zips', () => {
  const KB = 1024;
  // Zeros deflate to almost nothing, so each inner zip is small while its contents are not.
  const innerZip = (size: number) => zipSync({ 'part.txt': new Uint8Array(size) });
  const outerOf = (count: number, size: number) => zipSync(Object.fromEntries(Array.from({ length: count }, (_, i) => [`inner${i}.zip`, innerZip(size)])));

  it.each([
    ['two inner zips within the allowance', 2, 400 * KB, null],
    ['three inner zips that together pass it', 3, 400 * KB, 'Imports are limited to 500 MB at a time.'],
    ['one inner zip past it on its own', 1, 1100 * KB, 'Imports are limited to 500 MB at a time.'],
  ])('%s', async (_, count, size, message) => {
    const outer = bytesFile('outer.zip', outerOf(count, size));
    // A 1 MiB allowance stands in for the real one.
    const reading = readFileSet([outer], 1024 * KB);
    if (message) await expect(reading).rejects.toThrow(message);
    else expect((await reading).size).toBe(1);
  });

  it('counts an inner zip against the files beside it in its parent', async () => {
    const outer = zipSync({ 'big.txt': new Uint8Array(700 * KB), 'inner.zip': innerZip(400 * KB) });
    await expect(readFileSet([bytesFile('outer.zip', outer)], 1024 * KB)).rejects.toThrow('Imports are limited to 500 MB at a time.');
  });
});

describe('names', () => {
  it.each([
    ['a/b/Note.MD', 'md', 'a/b/Note', 'a/b'],
    ['a.b/README', '', 'a.b/README', 'a.b'],
    ['top.txt', 'txt', 'top', ''],
  ])('%s', (path, ext, bare, folder) => {
    expect([extensionOf(path), withoutExtension(path), folderOf(path)]).toEqual([ext, bare, folder]);
  });

  it.each([
    ['Tasks 0123456789abcdef0123456789ABCDEF', 'Tasks'],
    ['Tasks_all', 'Tasks'],
    ['My%20Page', 'My Page'],
    ['100%', '100%'],
    ['  Plain  ', 'Plain'],
  ])('display name of %j is %j', (segment, name) => {
    expect(displayName(segment)).toBe(name);
  });

  it.each([
    ['wiki', 'docs/Guide%20Book.md#top', 'wiki/docs/Guide Book.md'],
    ['wiki/docs', '../Home.md?x=1', 'wiki/Home.md'],
    ['a', './/b/./c.png', 'a/b/c.png'],
    ['', '../../../etc/passwd', 'etc/passwd'],
  ])('resolves %j + %j', (folder, target, path) => {
    expect(resolveTarget(folder, target)).toBe(path);
  });
});

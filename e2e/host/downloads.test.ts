import { existsSync, readFileSync, readdirSync, writeFileSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import { By } from 'selenium-webdriver';
import { eventually, makeFolders, startHost, waitForShell, type HostRun } from './hostApp';

const display = inject('display');
const folders = makeFolders();
let run: HostRun;

beforeAll(async () => {
  mkdirSync(folders.downloads, { recursive: true });
  writeFileSync(join(folders.downloads, 'taken.md'), 'already here');
  run = await startHost(display, folders);
  await waitForShell(run.driver);
  // The front-end's way of hearing about saved files.
  await run.driver.executeScript('window.__saved = []; window.teskHost.onDownload((d) => window.__saved.push(d));');
});

afterAll(async () => {
  await run?.stop();
  folders.remove();
});

/** Saves bytes as the front-end does: a blob: address on an <a download>, clicked for real. */
async function saveFile(name: string, bytes: number[]): Promise<void> {
  await run.driver.executeScript(
    `document.getElementById('host-test-download')?.remove();
     const blob = new Blob([new Uint8Array(arguments[1])], { type: 'application/octet-stream' });
     const a = document.createElement('a');
     a.id = 'host-test-download';
     a.href = URL.createObjectURL(blob);
     a.download = arguments[0];
     a.textContent = 'save';
     a.style.cssText = 'position:fixed;left:400px;top:300px;z-index:2147483647;padding:20px;background:#ff0';
     document.body.appendChild(a);`,
    name,
    bytes,
  );
  await run.driver.actions({ async: true }).click(await run.driver.findElement(By.id('host-test-download'))).perform();
}

async function savedDetails(): Promise<{ path: string | null; name: string; error?: string }[]> {
  return run.driver.executeScript('return window.__saved');
}

const text = (s: string) => [...Buffer.from(s, 'utf8')];

describe('downloads', () => {
  it.each([
    { suggested: 'notes.md', saved: 'notes.md', bytes: text('# Notes\nhello ✓\n') },
    { suggested: 'notes.md', saved: 'notes (1).md', bytes: text('second copy') },
    { suggested: 'taken.md', saved: 'taken (1).md', bytes: text('not over the old one') },
    { suggested: '../../escape.txt', saved: 'escape.txt', bytes: text('stays in the folder') },
    { suggested: '.hidden', saved: 'hidden', bytes: text('visible') },
    { suggested: 'backup.zip', saved: 'backup.zip', bytes: Array.from({ length: 70000 }, (_, i) => (i * 31) % 256) },
  ])('$suggested is saved as $saved with its bytes', async ({ suggested, saved, bytes }) => {
    const before = (await savedDetails()).length;
    await saveFile(suggested, bytes);
    const details = await eventually(savedDetails, (d) => d.length > before, 15_000);
    expect(details.slice(before)).toEqual([{ path: join(folders.downloads, saved), name: saved }]);
    expect([...readFileSync(join(folders.downloads, saved))]).toEqual(bytes);
  });

  it('left the old file alone and nothing outside the folder', () => {
    expect(readFileSync(join(folders.downloads, 'taken.md'), 'utf8')).toBe('already here');
    expect(existsSync(join(folders.root, 'escape.txt'))).toBe(false);
    expect(readdirSync(folders.downloads).sort()).toEqual(
      ['backup.zip', 'escape.txt', 'hidden', 'notes (1).md', 'notes.md', 'taken (1).md', 'taken.md'].sort(),
    );
  });
});

import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, inject, it } from 'vitest';
import { By, until } from 'selenium-webdriver';
import { eventually, makeFolders, startHost, waitForShell, type HostRun } from './hostApp';

// A map's PNG export in the desktop app lands in the download folder.

const display = inject('display');
const folders = makeFolders();
let run: HostRun;

beforeAll(async () => {
  run = await startHost(display, folders, '#/maps');
  await waitForShell(run.driver);
  await run.driver.executeScript('window.__saved = []; window.teskHost.onDownload((d) => window.__saved.push(d));');
});

afterAll(async () => {
  await run?.stop();
  folders.remove();
});

it('saves the sample map as a PNG in the download folder', async () => {
  const { driver } = run;
  const sample = await driver.wait(until.elementLocated(By.xpath('//button[normalize-space()="Open a sample map"]')), 20_000);
  await sample.click();
  await driver.wait(until.elementLocated(By.css('[role="treeitem"][aria-label="Risk factors"]')), 20_000);
  await (await driver.findElement(By.css('button[title="Export or import"]'))).click();
  const item = await driver.wait(until.elementLocated(By.xpath('//*[@role="menuitem"][contains(., "PNG image")][contains(., "whole map")]')), 10_000);
  await item.click();
  const saved = await eventually(
    () => driver.executeScript('return window.__saved') as Promise<{ path: string | null; name: string }[]>,
    (d) => d.length > 0,
    20_000,
  );
  expect(saved[0]).toEqual({ path: join(folders.downloads, 'Acute Coronary Syndrome.png'), name: 'Acute Coronary Syndrome.png' });
  const file = join(folders.downloads, 'Acute Coronary Syndrome.png');
  expect(existsSync(file)).toBe(true);
  const bytes = readFileSync(file);
  expect(bytes.subarray(1, 4).toString('ascii')).toBe('PNG');
  expect(bytes.readUInt32BE(16)).toBeGreaterThan(100);
});

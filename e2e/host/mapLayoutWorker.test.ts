import { readdirSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, inject, it } from 'vitest';
import { By, until } from 'selenium-webdriver';
import { eventually, makeFolders, startHost, waitForShell, type HostRun } from './hostApp';

// In the desktop app the map layouts run in their worker: the worker's script is
// in the asset table and the content security policy lets it start.

const display = inject('display');
const folders = makeFolders();
let run: HostRun;

beforeAll(async () => {
  run = await startHost(display, folders, '#/maps');
  await waitForShell(run.driver);
});

afterAll(async () => {
  await run?.stop();
  folders.remove();
});

it('switches the sample map to the top-down layout: its cards take their new places and the policy reports nothing', async () => {
  const { driver } = run;
  const sample = await driver.wait(until.elementLocated(By.xpath('//button[normalize-space()="Open a sample map"]')), 20_000);
  await sample.click();
  const card = await driver.wait(until.elementLocated(By.css('[role="treeitem"][aria-label="Hypertension"]')), 20_000);
  await driver.executeScript(`
    window.__violations = [];
    document.addEventListener('securitypolicyviolation', (e) => window.__violations.push(e.violatedDirective + ' ' + e.blockedURI));
  `);
  const before = await card.getAttribute('style');
  await (await driver.findElement(By.css('button[title="Layout"]'))).click();
  const choice = await driver.wait(until.elementLocated(By.xpath('//*[@role="menuitemradio"][contains(., "top-down")]')), 10_000);
  await choice.click();
  const moved = await eventually(
    () => driver.executeScript('return !document.querySelector(".map-canvas").hasAttribute("data-moving") && document.querySelector(\'[aria-label="Hypertension"]\').getAttribute("style")') as Promise<string | false>,
    (style) => !!style && style !== before,
    20_000,
  );
  expect(moved).not.toBe(before);
  expect(await driver.executeScript('return window.__violations')).toEqual([]);
});

it('starts the packed layout worker under the policy, and it answers', async () => {
  // The worker's file as the build named it, served from the asset table.
  const name = readdirSync(join(import.meta.dirname, '..', '..', 'dist', 'assets')).find((f) => /^layout\.worker-[\w-]+\.js$/.test(f));
  expect(name).toBeTruthy();
  const reply = await run.driver.executeAsyncScript<unknown>(
    `const done = arguments[arguments.length - 1];
     const worker = new Worker('/assets/' + arguments[0]);
     worker.onmessage = (e) => done(e.data);
     worker.onerror = () => done('failed to start');
     // A job with nothing in it: the worker runs and answers with its error.
     worker.postMessage({ id: 7, job: null });`,
    name,
  );
  expect(reply).toMatchObject({ id: 7, error: expect.any(String) });
});

import { afterAll, beforeAll, expect, inject, it } from 'vitest';
import { By, until } from 'selenium-webdriver';
import { makePdf, REPORT_BOOKMARKS, REPORT_PAGES } from '../../maps/fromDocument/testing';
import { makeFolders, startHost, waitForShell, type HostRun } from './hostApp';

// A PDF turned into a map inside the desktop app: pdf.js and its worker come
// from the packed build and run under the app's security policy.

const display = inject('display');
const folders = makeFolders();
let run: HostRun;

beforeAll(async () => {
  run = await startHost(display, folders, '#/maps');
  await waitForShell(run.driver);
  // Anything the security policy refuses (a worker, a fetch) is recorded.
  await run.driver.executeScript("window.__refused = []; document.addEventListener('securitypolicyviolation', (e) => window.__refused.push(e.violatedDirective + ' ' + e.blockedURI));");
  // Workers started by the page are recorded too.
  await run.driver.executeScript('const Base = window.Worker; window.__workers = []; window.Worker = class extends Base { constructor(url, options) { super(url, options); window.__workers.push(String(url)); } };');
});

afterAll(async () => {
  await run?.stop();
  folders.remove();
});

it('reads a PDF’s bookmarks on the device and proposes them as ideas', async () => {
  const { driver } = run;
  const create = await driver.wait(until.elementLocated(By.xpath('//button[normalize-space()="New map"]')), 20_000);
  await create.click();
  await driver.wait(until.elementLocated(By.css('[role="treeitem"][aria-label="Central idea"]')), 20_000);
  const bytes = await makePdf(REPORT_PAGES, { title: 'Field report', bookmarks: REPORT_BOOKMARKS });
  // WebDriver cannot answer the system's file dialog: the chosen file goes to the picker's input as the dialog would put it.
  await driver.executeScript(
    `const bytes = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0));
     const input = document.querySelector('input[aria-label="PDF to map"]');
     const files = new DataTransfer();
     files.items.add(new File([bytes], 'report.pdf', { type: 'application/pdf' }));
     input.files = files.files;
     input.dispatchEvent(new Event('change', { bubbles: true }));`,
    Buffer.from(bytes).toString('base64'),
  );
  const heading = await driver.wait(until.elementLocated(By.xpath('//*[@aria-label="AI suggestions"]//h2')), 30_000);
  expect(await heading.getText()).toBe('6 ideas from “Field report”');
  const note = await driver.findElement(By.css('.map-suggestions-note'));
  expect(await note.getText()).toBe('Read on this device from the PDF’s bookmarks. No AI was used.');
  const ghosts = await driver.findElements(By.css('[role="treeitem"][data-ghost]'));
  expect(ghosts.length).toBe(6);
  const accept = await driver.findElement(By.xpath('//button[normalize-space()="Accept all"]'));
  await accept.click();
  await driver.wait(until.elementLocated(By.css('[role="treeitem"][aria-label="Insects"]')), 10_000);
  expect(await driver.executeScript('return window.__refused')).toEqual([]);
  // pdf.js parsed in its own worker, started from the packed build.
  const workers = (await driver.executeScript('return window.__workers')) as string[];
  expect(workers.some((url) => /\/assets\/pdf\.worker[^/]*\.mjs$/.test(url))).toBe(true);
});

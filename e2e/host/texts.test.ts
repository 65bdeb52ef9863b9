import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import { By, until } from 'selenium-webdriver';
import { eventually, makeFolders, startHost, waitForShell, type HostRun } from './hostApp';

const display = inject('display');
let run: HostRun;
let folders: ReturnType<typeof makeFolders>;

beforeAll(async () => {
  folders = makeFolders();
  run = await startHost(display, folders);
  await waitForShell(run.driver);
});

afterAll(async () => {
  await run?.stop();
  folders?.remove();
});

describe('texts in the desktop app', () => {
  it('Data & backups speaks of the data folder, not of a browser, and offers no browser clean-up guard', async () => {
    const { driver } = run;
    const find = (xpath: string) => driver.wait(until.elementLocated(By.xpath(xpath)), 10_000);
    await (await find('//nav[@aria-label="Sidebar"]//button[.//text()[normalize-space()="Settings"]]')).click();
    await (await find('//*[@role="dialog"]//button[.//text()[normalize-space()="Data & backups"]]')).click();
    const dialogText = async () => (await driver.findElements(By.css('[role="dialog"]')))[0]?.getText() ?? '';
    const text = await eventually(dialogText, (value) => value.includes(' used)'));
    expect(text).toContain('Everything is stored on this device, in Tesk’s data folder (');
    expect(text).not.toMatch(/browser/i);
    expect(text).not.toContain('choose a folder');
    expect(text).not.toContain('Protect from automatic clean-up');
  });
});

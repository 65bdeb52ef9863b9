import { afterEach, describe, expect, inject, it } from 'vitest';
import { By, Key } from 'selenium-webdriver';
import { eventually, makeFolders, startHost, waitForShell, type HostRun } from './hostApp';

const display = inject('display');
let run: HostRun | null = null;
const folders = makeFolders();

afterEach(async () => {
  await run?.stop();
  run = null;
  folders.remove();
});

describe('search in the desktop host', () => {
  it('runs in its worker from the asset table, under the policy, and finds a page by its body', async () => {
    run = await startHost(display, folders);
    const { driver } = run;
    await waitForShell(driver);
    const state = await eventually(
      () => driver.executeScript<{ ready: boolean; offThread: boolean }>('return { ready: window.__app.index.isReady, offThread: window.__app.index.runsOffThread }'),
      (s) => s.ready,
    );
    expect(state).toEqual({ ready: true, offThread: true });
    await driver.executeScript(`
      const id = window.__app.createPage(null, 'Birding log');
      window.__app.index.setText(id, 'a kestrel hovered over the ridge');
    `);
    await driver.executeScript('document.activeElement?.blur()');
    await driver.actions().keyDown(Key.CONTROL).sendKeys('k').keyUp(Key.CONTROL).perform();
    const field = await eventually(
      () => driver.findElements(By.css('[role="dialog"][aria-label="Search"] input[role="combobox"]')),
      (found) => found.length > 0,
    );
    await field[0].sendKeys('kestrel');
    const first = await eventually(
      () => driver.executeScript<string>('return document.querySelector(\'[role="dialog"] [role="option"]\')?.textContent ?? ""'),
      (text) => text.includes('Birding log'),
    );
    expect(first).toContain('kestrel');
  });
});

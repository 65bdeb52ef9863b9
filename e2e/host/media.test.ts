import { readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import { By, Key, until, type WebDriver } from 'selenium-webdriver';
import { eventually, makeFolders, openedAddresses, startHost, waitForShell, type HostRun } from './hostApp';

// Pictures and files on a page of the desktop app: stored on the device, drawn
// from blob addresses, saved to the download folder.

const display = inject('display');
const folders = makeFolders();
let run: HostRun;

// A 2×1 PNG, one red and one blue pixel.
const PNG = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAIAAAB7QOjdAAAADUlEQVR4nGP4zwAE/wEHAAH/4iOeWQAAAABJRU5ErkJggg==', 'base64');

beforeAll(async () => {
  mkdirSync(folders.root, { recursive: true });
  writeFileSync(join(folders.root, 'dots.png'), PNG);
  writeFileSync(join(folders.root, 'minutes.txt'), 'Minutes of the meeting\n');
  run = await startHost(display, folders);
  await waitForShell(run.driver);
  await run.driver.executeScript('window.__saved = []; window.teskHost.onDownload((d) => window.__saved.push(d));');
});

afterAll(async () => {
  await run?.stop();
  folders.remove();
});

async function openNewPage(driver: WebDriver, title: string): Promise<void> {
  const id = await driver.executeScript<string>('return window.__app.createPage(null, arguments[0])', title);
  await driver.executeScript('window.location.hash = "#/page/" + arguments[0]', id);
  await driver.wait(until.elementLocated(By.css('.block-editor')), 15_000);
}

/** Types a slash command on the last line of the page. */
async function slash(driver: WebDriver, query: string, label: string): Promise<void> {
  const editor = await driver.findElement(By.css('[aria-label="Page content"]'));
  // A click at the middle of the page could land on a block's handle; focus it as Tab would.
  await driver.executeScript('arguments[0].focus()', editor);
  await driver.actions({ async: true }).keyDown(Key.CONTROL).sendKeys(Key.END).keyUp(Key.CONTROL).sendKeys(`/${query}`).perform();
  await driver.wait(until.elementLocated(By.xpath(`//*[@role="listbox"]//*[@role="option"][contains(., "${label}")]`)), 10_000);
  await driver.actions({ async: true }).sendKeys(Key.ENTER).perform();
}

/** Opens the last placeholder's pop-over and picks a file from disk, as the file chooser would. */
async function uploadFromPlaceholder(driver: WebDriver, label: string, path: string): Promise<void> {
  const buttons = await driver.findElements(By.xpath(`//button[contains(@class, "media-placeholder")][contains(., "${label}")]`));
  await buttons[buttons.length - 1].click();
  const input = await driver.wait(until.elementLocated(By.css('.media-popover input[type="file"]')), 10_000);
  await input.sendKeys(path);
}

const pictureState = (driver: WebDriver) =>
  driver.executeScript<{ src: string; width: number; complete: boolean } | null>(`
    const img = document.querySelector('.block-editor img.media-picture');
    return img ? { src: img.getAttribute('src'), width: img.naturalWidth, complete: img.complete } : null;`);

describe('media in the desktop app', () => {
  it('an uploaded picture is drawn from the device, and again after a reload', async () => {
    const { driver } = run;
    await openNewPage(driver, 'Pictures');
    await slash(driver, 'image', 'Image');
    await uploadFromPlaceholder(driver, 'Add an image', join(folders.root, 'dots.png'));
    const drawn = await eventually(() => pictureState(driver), (s) => !!s && s.complete && s.width === 2, 15_000);
    expect(drawn).toMatchObject({ width: 2, complete: true });
    expect(drawn!.src).toMatch(/^blob:/);

    await driver.sleep(300);
    await driver.navigate().refresh();
    await waitForShell(driver);
    const again = await eventually(() => pictureState(driver), (s) => !!s && s.complete && s.width === 2, 15_000);
    expect(again).toMatchObject({ width: 2, complete: true });
    expect(again!.src).toMatch(/^blob:/);
  });

  it('a file row saves the stored file to the download folder', async () => {
    const { driver } = run;
    await driver.executeScript('window.__saved = []; window.teskHost.onDownload((d) => window.__saved.push(d));');
    await openNewPage(driver, 'Files');
    await slash(driver, 'file', 'File');
    await uploadFromPlaceholder(driver, 'Upload or embed a file', join(folders.root, 'minutes.txt'));
    const row = await driver.wait(until.elementLocated(By.css('.block-editor a.media-file[href^="blob:"]')), 15_000);
    const text = await row.getAttribute('textContent');
    expect(text).toContain('minutes.txt');
    expect(text).toContain('23 B');
    await driver.actions({ async: true }).click(row).perform();
    const saved = await eventually(() => driver.executeScript<{ path: string | null; name: string }[]>('return window.__saved'), (d) => d.length > 0, 15_000);
    expect(saved).toEqual([{ path: join(folders.downloads, 'minutes.txt'), name: 'minutes.txt' }]);
    expect(readFileSync(join(folders.downloads, 'minutes.txt'), 'utf8')).toBe('Minutes of the meeting\n');
    // The app is still where it was.
    expect(await driver.executeScript('return location.href')).toMatch(/^tesk:\/\/app\//);
  });

  it('a pasted video link becomes a sandboxed frame, and the window keeps the app', async () => {
    const { driver } = run;
    await openNewPage(driver, 'Video');
    const editor = await driver.findElement(By.css('[aria-label="Page content"]'));
    await driver.executeScript(
      `arguments[0].focus();
       const data = new DataTransfer();
       data.setData('text/plain', 'https://youtu.be/dQw4w9WgXcQ?t=12');
       document.activeElement.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));`,
      editor,
    );
    const frame = await driver.wait(until.elementLocated(By.css('.block-editor iframe')), 10_000);
    expect(await frame.getAttribute('src')).toBe('https://www.youtube-nocookie.com/embed/dQw4w9WgXcQ?start=12');
    expect(await frame.getAttribute('sandbox')).not.toContain('allow-top-navigation');
    // Whether or not the frame's content could load here, the app stays in its window.
    await driver.sleep(1000);
    expect(await driver.executeScript('return location.href')).toMatch(/^tesk:\/\/app\//);
    expect(openedAddresses(folders)).toEqual([]);
  });
});

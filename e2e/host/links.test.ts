import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import { By, Key, type WebDriver } from 'selenium-webdriver';
import { eventually, makeFolders, openedAddresses, startHost, waitForShell, type HostRun } from './hostApp';

const display = inject('display');
const folders = makeFolders();
let run: HostRun;

beforeAll(async () => {
  run = await startHost(display, folders);
  await waitForShell(run.driver);
});

afterAll(async () => {
  await run?.stop();
  folders.remove();
});

/** Puts one anchor on top of the app, where a real click will land on it. */
async function placeAnchor(driver: WebDriver, attributes: Record<string, string>): Promise<void> {
  await driver.executeScript(
    `document.getElementById('host-test-link')?.remove();
     const a = document.createElement('a');
     a.id = 'host-test-link';
     a.textContent = 'test link';
     for (const [k, v] of Object.entries(arguments[0])) a.setAttribute(k, v);
     a.style.cssText = 'position:fixed;left:400px;top:300px;z-index:2147483647;padding:20px;background:#ff0;font-size:20px';
     document.body.appendChild(a);
     // Marks this document: a navigation away would lose it.
     window.__sameDocument = true;`,
    attributes,
  );
}

async function clickAnchor(driver: WebDriver, modifier?: string): Promise<void> {
  const anchor = await driver.findElement(By.id('host-test-link'));
  const actions = driver.actions({ async: true });
  if (modifier) await actions.keyDown(modifier).click(anchor).keyUp(modifier).perform();
  else await actions.click(anchor).perform();
}

async function stillTheApp(driver: WebDriver): Promise<{ origin: string; same: boolean; windows: number }> {
  const state = (await driver.executeScript('return { origin: location.origin, same: window.__sameDocument === true }')) as {
    origin: string;
    same: boolean;
  };
  return { ...state, windows: (await driver.getAllWindowHandles()).length };
}

interface LinkCase {
  name: string;
  attributes: Record<string, string>;
  modifier?: string;
  opened: string | null; // the address the desktop is asked to open, or nothing
}

const cases: LinkCase[] = [
  { name: 'a _blank https link', attributes: { href: 'https://example.com/blank', target: '_blank' }, opened: 'https://example.com/blank' },
  { name: 'a Ctrl-click on an https link', attributes: { href: 'https://example.com/ctrl' }, modifier: Key.CONTROL, opened: 'https://example.com/ctrl' },
  { name: 'a Shift-click on an http link', attributes: { href: 'http://example.com/shift' }, modifier: Key.SHIFT, opened: 'http://example.com/shift' },
  { name: 'a _blank mailto link', attributes: { href: 'mailto:someone@example.com', target: '_blank' }, opened: 'mailto:someone@example.com' },
  { name: 'a plain https link (the window keeps the app)', attributes: { href: 'https://example.com/plain' }, opened: 'https://example.com/plain' },
  { name: 'a _blank ftp link', attributes: { href: 'ftp://example.com/file', target: '_blank' }, opened: null },
  { name: 'a _blank file link', attributes: { href: 'file:///etc/passwd', target: '_blank' }, opened: null },
];

describe('links', () => {
  it.each(cases)('$name', async ({ attributes, modifier, opened }) => {
    const { driver } = run;
    const before = openedAddresses(folders).length;
    await placeAnchor(driver, attributes);
    await clickAnchor(driver, modifier);
    if (opened) {
      const log = await eventually(() => openedAddresses(folders), (l) => l.length > before);
      expect(log.slice(before)).toEqual([opened]);
    } else {
      await driver.sleep(1000);
      expect(openedAddresses(folders).slice(before)).toEqual([]);
    }
    expect(await stillTheApp(driver)).toEqual({ origin: 'tesk://app', same: true, windows: 1 });
  });

  it('an in-app link stays in the window', async () => {
    const { driver } = run;
    const before = openedAddresses(folders).length;
    await placeAnchor(driver, { href: '#/inbox' });
    await clickAnchor(driver);
    const hash = await eventually(() => driver.executeScript<string>('return location.hash'), (h) => h === '#/inbox');
    expect(hash).toBe('#/inbox');
    expect(await stillTheApp(driver)).toEqual({ origin: 'tesk://app', same: true, windows: 1 });
    await driver.sleep(500);
    expect(openedAddresses(folders).slice(before)).toEqual([]);
  });

  it.each([
    { address: 'https://example.com/popup', opened: ['https://example.com/popup'] },
    { address: 'ftp://example.com/popup', opened: [] },
    { address: 'tesk://app/index.html', opened: [] },
  ])('window.open($address) from a click gives null; opened: $opened', async ({ address, opened }) => {
    const { driver } = run;
    const before = openedAddresses(folders).length;
    // A real click, so the popup blocker lets the request through to the host.
    await driver.executeScript(
      `document.getElementById('host-test-button')?.remove();
       const b = document.createElement('button');
       b.id = 'host-test-button';
       b.textContent = 'open';
       b.style.cssText = 'position:fixed;left:400px;top:420px;z-index:2147483647;padding:20px';
       b.addEventListener('click', () => { window.__opened = window.open(arguments[0]); });
       document.body.appendChild(b);`,
      address,
    );
    await driver.actions({ async: true }).click(await driver.findElement(By.id('host-test-button'))).perform();
    if (opened.length) await eventually(() => openedAddresses(folders), (l) => l.length > before);
    else await driver.sleep(1000);
    expect(openedAddresses(folders).slice(before)).toEqual(opened);
    expect(await driver.executeScript('return window.__opened')).toBeNull();
    expect((await driver.getAllWindowHandles()).length).toBe(1);
  });

  it.each(['about:blank', 'data:text/html,<p>elsewhere</p>', 'tesk://other/index.html', 'file:///etc/hostname'])(
    'the window comes back to the app after script sends it to %s',
    async (address) => {
      const { driver } = run;
      await driver.executeScript('setTimeout(() => { location.href = arguments[0]; }, 10);', address);
      await driver.sleep(1000);
      const state = await eventually(
        () =>
          driver.executeScript<{ origin: string; app: boolean }>(
            'return { origin: location.origin, app: document.querySelector(\'nav[aria-label="Sidebar"]\') !== null }',
          ),
        (s) => s.origin === 'tesk://app' && s.app,
        20_000,
      );
      expect(state).toEqual({ origin: 'tesk://app', app: true });
    },
  );

  const scriptCases: { attributes: Record<string, string>; init: Record<string, unknown>; cancelled: boolean }[] = [
    { attributes: { href: 'https://example.com/s1', target: '_blank' }, init: {}, cancelled: true },
    { attributes: { href: 'https://example.com/s2' }, init: { ctrlKey: true }, cancelled: true },
    { attributes: { href: 'tel:+15550100' }, init: { shiftKey: true }, cancelled: true },
    { attributes: { href: 'https://example.com/s3', target: '_blank' }, init: { metaKey: true }, cancelled: false },
    { attributes: { href: 'https://example.com/s4', target: '_blank' }, init: { altKey: true }, cancelled: false },
    { attributes: { href: 'https://example.com/s5', target: '_blank' }, init: { button: 1 }, cancelled: false },
    { attributes: { href: 'ftp://example.com/s6', target: '_blank' }, init: {}, cancelled: false },
    { attributes: { href: '#/home', target: '_blank' }, init: {}, cancelled: false },
    { attributes: { target: '_blank' }, init: {}, cancelled: false },
  ];
  it.each(scriptCases)('the link script cancels only the clicks it hands out: $attributes.href $init', async ({ attributes, init, cancelled }) => {
    const { driver } = run;
    await placeAnchor(driver, attributes);
    // The page cannot see the link script; whether it cancelled the click shows in the event.
    const prevented = await driver.executeScript<boolean>(
      `const a = document.getElementById('host-test-link');
       const inner = document.createElement('span');
       inner.textContent = 'inner';
       a.appendChild(inner);
       const event = new MouseEvent('click', { bubbles: true, cancelable: true, composed: true, ...arguments[0] });
       // Stop the browser's own follow-up so only the script's decision shows.
       const stop = (e) => { window.__seen = e.defaultPrevented; e.preventDefault(); };
       window.addEventListener('click', stop);
       inner.dispatchEvent(event);
       window.removeEventListener('click', stop);
       return window.__seen;`,
      init,
    );
    expect(prevented).toBe(cancelled);
  });

  it('a click the app already handled is left alone', async () => {
    const { driver } = run;
    const before = openedAddresses(folders).length;
    await placeAnchor(driver, { href: 'https://example.com/handled', target: '_blank' });
    await driver.executeScript(
      `document.getElementById('host-test-link').addEventListener('click', (e) => { e.preventDefault(); window.__handled = true; })`,
    );
    await clickAnchor(driver);
    await driver.sleep(1000);
    expect(await driver.executeScript('return window.__handled === true')).toBe(true);
    expect(openedAddresses(folders).slice(before)).toEqual([]);
  });
});

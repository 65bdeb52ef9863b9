import { spawnSync } from 'node:child_process';
import { afterEach, describe, expect, inject, it } from 'vitest';
import { By, Key } from 'selenium-webdriver';
import { appWindowId, eventually, hostBinary, makeFolders, startHost, treeRow, waitForShell, xTool, type HostRun } from './hostApp';

const display = inject('display');
let runs: HostRun[] = [];
let cleanups: (() => void)[] = [];

afterEach(async () => {
  for (const run of runs) await run.stop();
  for (const clean of cleanups) clean();
  runs = [];
  cleanups = [];
});

async function start(folders = makeFolders()) {
  if (!cleanups.length) cleanups.push(folders.remove);
  const run = await startHost(display, folders);
  runs.push(run);
  await waitForShell(run.driver);
  return run;
}

/** The square sizes in an _NET_WM_ICON property: width, height, then width × height pixels, repeated. */
function iconSizes(property: string): number[] {
  const numbers = (property.split('=')[1] ?? '').split(',').map((n) => Number(n.trim()));
  const sizes: number[] = [];
  for (let i = 0; i + 1 < numbers.length; i += 2 + numbers[i] * numbers[i + 1]) {
    if (numbers[i] === numbers[i + 1]) sizes.push(numbers[i]);
  }
  return sizes.sort((a, b) => a - b);
}

describe('desktop host', () => {
  it('boots into the seeded workspace on the app origin', async () => {
    const { driver } = await start();
    await treeRow(driver, 'Getting started');
    const facts = (await driver.executeScript(`return {
      href: location.href,
      origin: location.origin,
      secure: window.isSecureContext,
      language: navigator.language,
      titles: window.__app.store.allPages().map((p) => p.title).sort(),
    }`)) as Record<string, unknown>;
    expect(facts.href).toMatch(/^tesk:\/\/app\/index\.html\?debug#\/home/);
    expect(facts.origin).toBe('tesk://app');
    expect(facts.secure).toBe(true);
    expect(facts.language).not.toBe('C');
    expect(facts.language).toMatch(/^[a-z]{2,3}(-[A-Za-z0-9]+)*$/);
    expect(facts.titles).toEqual(['A nested page', 'Getting started']);
  });

  it('keeps a page made in one run for the next run', async () => {
    const folders = makeFolders();
    cleanups.push(folders.remove);
    const first = await start(folders);
    await first.driver.findElement(By.css('button[aria-label="Add a page"]')).click();
    const title = await first.driver.switchTo().activeElement();
    expect(await title.getAttribute('aria-label')).toBe('Page title');
    await title.sendKeys('Trip plans');
    await treeRow(first.driver, 'Trip plans');
    // Give the editor something too, then let the update log settle before closing.
    await title.sendKeys(Key.ENTER, 'Pack the tent');
    const before = await first.driver.executeScript<string>(
      `return window.__app.store.allPages().find((p) => p.title === 'Trip plans')?.id ?? null`,
    );
    expect(before).toBeTruthy();
    await first.driver.sleep(1500);
    await first.stop();
    runs = [];

    const second = await start(folders);
    await treeRow(second.driver, 'Trip plans');
    const after = await second.driver.executeScript<string[]>(
      `return window.__app.store.allPages().filter((p) => p.title === 'Trip plans').map((p) => p.id)`,
    );
    expect(after).toEqual([before]);
    const stored = await second.driver.executeScript<string | null>('return localStorage.getItem("workspace-prefs")');
    expect(typeof stored === 'string' || stored === null).toBe(true);
  });

  it('exposes a frozen host marker and nothing of the link channel', async () => {
    const { driver } = await start();
    const marker = (await driver.executeScript(`
      const host = window.teskHost;
      let replaced = true;
      try { window.teskHost = { platform: 'x' }; } catch { }
      replaced = window.teskHost !== host;
      let added = true;
      try { host.extra = 1; } catch { }
      added = 'extra' in host;
      return {
        platform: host.platform,
        version: host.version,
        frozen: Object.isFrozen(host),
        replaced,
        added,
        onDownload: typeof host.onDownload,
        channel: typeof window.webkit?.messageHandlers?.teskOpen,
      };`)) as Record<string, unknown>;
    expect(marker).toEqual({
      platform: 'linux',
      version: '0.2.0',
      frozen: true,
      replaced: false,
      added: false,
      onDownload: 'function',
      channel: 'undefined',
    });
  });

  it('grants notifications to the app, refuses location, and reports storage estimates', async () => {
    const { driver } = await start();
    // "Turn on notifications" asks from a click, as WebKit wants a user gesture.
    await driver.executeScript(
      `const b = document.createElement('button');
       b.id = 'host-test-ask';
       b.textContent = 'ask';
       b.style.cssText = 'position:fixed;left:400px;top:300px;z-index:2147483647;padding:20px';
       window.__before = Notification.permission;
       b.addEventListener('click', () => { Notification.requestPermission().then((p) => { window.__asked = p; }); });
       document.body.appendChild(b);`,
    );
    await driver.actions({ async: true }).click(await driver.findElement(By.id('host-test-ask'))).perform();
    const asked = await eventually(() => driver.executeScript<string | undefined>('return window.__asked'), (v) => v !== undefined && v !== null);
    const result = await driver.executeAsyncScript<Record<string, unknown>>(`
      const done = arguments[arguments.length - 1];
      const location = new Promise((ok) =>
        navigator.geolocation.getCurrentPosition(() => ok('allowed'), (e) => ok(e.code === e.PERMISSION_DENIED ? 'denied' : 'error ' + e.code)));
      Promise.all([navigator.storage.estimate(), location]).then(
        ([estimate, where]) => done({ before: window.__before, quota: estimate.quota > 0, usage: typeof estimate.usage, where }),
        (error) => done({ error: String(error) }));`);
    expect(asked).toBe('granted');
    expect(result).toEqual({ before: 'granted', quota: true, usage: 'number', where: 'denied' });
  });

  it('ends with the start-up message and code 1 when there is no display', () => {
    const folders = makeFolders();
    cleanups.push(folders.remove);
    const env = { ...process.env };
    delete env.DISPLAY;
    delete env.WAYLAND_DISPLAY;
    const result = spawnSync(hostBinary, ['--data-dir', folders.data], { env, encoding: 'utf8', timeout: 20_000 });
    expect(result.status).toBe(1);
    expect(result.stderr).toContain('error while running Tesk');
  });

  it('opens the window as the record says, with its icons, and stops at the minimum size', async () => {
    const run = await start();
    // The window may be found a moment before the window manager gives it its size.
    const found = await eventually(
      () => {
        // A window found a moment before it is replaced answers "Bad Drawable": look again.
        try {
          const windowId = appWindowId(run);
          return { windowId, info: xTool(run, 'xwininfo', ['-id', windowId]) };
        } catch {
          return { windowId: '', info: '' };
        }
      },
      ({ info }) => /Width: 1280\b/.test(info),
    );
    const id = found.windowId;
    const geometry = found.info;
    expect(Number(/Width: (\d+)/.exec(geometry)?.[1])).toBe(1280);
    expect(Number(/Height: (\d+)/.exec(geometry)?.[1])).toBe(820);
    const hints = xTool(run, 'xprop', ['-id', id, 'WM_NORMAL_HINTS', 'WM_NAME']);
    expect(hints).toMatch(/program specified minimum size: 720 by 480/);
    expect(hints).toMatch(/WM_NAME\(\w+\) = "Tesk"/);
    expect(iconSizes(xTool(run, 'xprop', ['-id', id, '-notype', '-f', '_NET_WM_ICON', '32c', '_NET_WM_ICON']))).toEqual(
      [32, 128, 256],
    );

    // Asking for less than the minimum ends at the minimum.
    xTool(run, 'xdotool', ['windowsize', id, '400', '300']);
    const shrunk = await eventually(
      () => xTool(run, 'xwininfo', ['-id', id]),
      (text) => /Width: (\d+)/.exec(text)?.[1] === '720' && /Height: (\d+)/.exec(text)?.[1] === '480',
      5000,
    );
    expect(Number(/Width: (\d+)/.exec(shrunk)?.[1])).toBe(720);
    expect(Number(/Height: (\d+)/.exec(shrunk)?.[1])).toBe(480);
  });
});

import { spawn, spawnSync } from 'node:child_process';
import { afterEach, describe, expect, it } from 'vitest';
import { appWindowId, eventually, hostBinary, hostProcesses, makeFolders, startHost, waitForShell, type HostRun } from './hostApp';
import { activeWindow, startDesk, type Desk } from './notifyDesk';

// One window per data folder: launching the app again on the same folder brings
// the open window forward (with the page asked for) instead of a second web view
// on the same storage.

let desk: Desk | undefined;
let run: HostRun | undefined;
let cleanups: (() => void)[] = [];
const savedBus = process.env.DBUS_SESSION_BUS_ADDRESS;

afterEach(async () => {
  try {
    await run?.stop();
  } finally {
    await desk?.stop();
    for (const clean of cleanups) clean();
  }
  run = undefined;
  desk = undefined;
  cleanups = [];
  if (savedBus === undefined) delete process.env.DBUS_SESSION_BUS_ADDRESS;
  else process.env.DBUS_SESSION_BUS_ADDRESS = savedBus;
});

async function start(): Promise<{ d: Desk; host: HostRun; tesk: number }> {
  desk = await startDesk();
  // The driver passes its environment on to the app, so the app registers on our bus.
  process.env.DBUS_SESSION_BUS_ADDRESS = desk.busAddress;
  const folders = makeFolders();
  cleanups.push(folders.remove);
  run = await startHost(desk.display, folders);
  await waitForShell(run.driver);
  return { d: desk, host: run, tesk: Number(appWindowId(run)) };
}

/** Launches the executable again, as a user would from the desktop, and waits for it to end. */
function launchAgain(d: Desk, dataDir: string, args: string[], bus = d.busAddress) {
  return spawnSync(hostBinary, ['--data-dir', dataDir, ...args], {
    env: { ...process.env, DISPLAY: d.display, DBUS_SESSION_BUS_ADDRESS: bus },
    encoding: 'utf8',
    timeout: 20_000,
  });
}

function teskWindows(d: Desk): string[] {
  try {
    return d.x('xdotool', ['search', '--onlyvisible', '--name', '^Tesk$']).split('\n').filter(Boolean);
  } catch {
    return []; // xdotool ends with 1 when it finds nothing
  }
}

describe('a second launch on the same data folder', () => {
  it.each([
    { name: 'with a page address', page: (id: string) => `tesk://app/index.html#/page/${id}` },
    { name: 'with a route', page: (id: string) => `#/page/${id}` },
    { name: 'with no page', page: () => null },
  ])('leaves one process and one window, brought forward, $name', async ({ page }) => {
    const { d, host, tesk } = await start();
    const [first] = hostProcesses(host.folders.data);
    const id = await host.driver.executeScript<string>('return window.__app.createPage(null, "Asked for")');
    const before = await host.driver.executeScript<string>('return location.hash');
    await d.otherWindow('Somewhere else');
    expect(await eventually(() => activeWindow(d), (w) => w !== tesk)).not.toBe(tesk);

    const asked = page(id);
    const second = launchAgain(d, host.folders.data, asked ? [asked] : []);
    expect(second.status, second.stderr).toBe(0);
    expect(hostProcesses(host.folders.data)).toEqual([first]);
    expect(teskWindows(d)).toHaveLength(1);
    expect(await eventually(() => activeWindow(d), (w) => w === tesk), 'Tesk was not brought forward').toBe(tesk);
    const hash = await eventually(
      () => host.driver.executeScript<string>('return location.hash'),
      (h) => h === (asked ? `#/page/${id}` : before),
    );
    expect(hash).toBe(asked ? `#/page/${id}` : before);
    // Still the same document: the page was shown by route, not by reloading the app.
    expect(await host.driver.executeScript('return "__app" in window')).toBe(true);
  });

  it('is refused, without opening the storage, where no desktop bus can find the open window', async () => {
    const { d, host } = await start();
    const [first] = hostProcesses(host.folders.data);
    const second = launchAgain(d, host.folders.data, [], 'unix:path=/nonexistent/bus');
    expect(second.status).toBe(1);
    expect(second.stderr).toContain('Tesk is already open on the data folder');
    expect(hostProcesses(host.folders.data)).toEqual([first]);
    expect(teskWindows(d)).toHaveLength(1);
  });

  it('opens a window of its own on another data folder', async () => {
    const { d, host } = await start();
    const other = makeFolders();
    cleanups.push(other.remove);
    const child = spawn(hostBinary, ['--data-dir', other.data], {
      env: { ...process.env, DISPLAY: d.display, DBUS_SESSION_BUS_ADDRESS: d.busAddress },
      stdio: 'ignore',
    });
    try {
      const windows = await eventually(() => teskWindows(d), (w) => w.length === 2, 20_000);
      expect(windows).toHaveLength(2);
      expect(hostProcesses(other.data)).toHaveLength(1);
      expect(hostProcesses(host.folders.data)).toHaveLength(1);
    } finally {
      const ended = new Promise((r) => child.once('exit', r));
      child.kill('SIGTERM');
      await Promise.race([ended, new Promise((r) => setTimeout(r, 5000))]);
    }
  });
});

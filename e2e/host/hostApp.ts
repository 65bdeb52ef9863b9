import { spawn, execFileSync, type ChildProcess } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, existsSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { Builder, By, until, type WebDriver, type WebElement } from 'selenium-webdriver';

/** The executable under test: host/build/tesk unless TESK_HOST_BIN names another build. */
export const hostBinary = resolve(process.env.TESK_HOST_BIN ?? 'host/build/tesk');

/** The folders one user keeps between runs. */
export interface HostFolders {
  root: string;
  data: string;
  downloads: string;
  openLog: string;
}

/** Fresh folders for one journey; `remove()` cleans them up. */
export function makeFolders(): HostFolders & { remove(): void } {
  const root = mkdtempSync(join(tmpdir(), 'tesk-host-e2e-'));
  return {
    root,
    data: join(root, 'data'),
    downloads: join(root, 'Downloads'),
    openLog: join(root, 'opened.log'),
    remove: () => rmSync(root, { recursive: true, force: true }),
  };
}

/** Every address the host handed to the desktop, in order. */
export function openedAddresses(folders: HostFolders): string[] {
  if (!existsSync(folders.openLog)) return [];
  return readFileSync(folders.openLog, 'utf8').split('\n').filter(Boolean);
}

async function freePort(): Promise<number> {
  return new Promise((done, fail) => {
    const server = createServer();
    server.once('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      const port = typeof address === 'object' && address ? address.port : 0;
      server.close(() => done(port));
    });
  });
}

async function waitForDriver(port: number, driver: ChildProcess): Promise<void> {
  const deadline = Date.now() + 15_000;
  for (;;) {
    if (driver.exitCode !== null) throw new Error(`WebKitWebDriver ended at start (code ${driver.exitCode})`);
    try {
      const response = await fetch(`http://127.0.0.1:${port}/status`);
      if (response.ok) return;
    } catch {
      // not listening yet
    }
    if (Date.now() > deadline) throw new Error('WebKitWebDriver did not start');
    await new Promise((r) => setTimeout(r, 50));
  }
}

/** Process ids of our executable whose command line names `marker` (the journey's own folder). */
export function hostProcesses(marker: string): number[] {
  const pids: number[] = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const cmdline = readFileSync(`/proc/${entry}/cmdline`, 'utf8').split('\0');
      if (cmdline[0] === hostBinary && cmdline.includes(marker)) pids.push(Number(entry));
    } catch {
      // the process ended meanwhile
    }
  }
  return pids;
}

/** One run of the desktop app, driven through WebDriver. */
export interface HostRun {
  driver: WebDriver;
  folders: HostFolders;
  display: string;
  /** Ends the session, the driver and the app, as closing the window would. */
  stop(): Promise<void>;
}

/** Starts the executable on `display` with the journey's folders and opens `route`. */
export async function startHost(display: string, folders: HostFolders, route = '#/home'): Promise<HostRun> {
  if (!existsSync(hostBinary)) throw new Error(`${hostBinary} is not built`);
  const port = await freePort();
  const service = spawn('WebKitWebDriver', [`--port=${port}`], { env: { ...process.env, DISPLAY: display }, stdio: 'ignore' });
  try {
    await waitForDriver(port, service);
    const driver = await new Builder()
      .usingServer(`http://127.0.0.1:${port}`)
      .withCapabilities({
        browserName: 'Tesk',
        'webkitgtk:browserOptions': {
          binary: hostBinary,
          args: ['--automation', '--data-dir', folders.data, '--download-dir', folders.downloads, '--open-log', folders.openLog],
        },
      })
      .build();
    // "debug" exposes the application object; home keeps the launch intro out of the way.
    await driver.get(`tesk://app/index.html?debug${route}`);
    const stop = async () => {
      try {
        await driver.quit();
      } catch {
        // the window may already be gone, which ends the session with it
      }
      service.kill('SIGTERM');
      const deadline = Date.now() + 10_000;
      while (hostProcesses(folders.data).length > 0 && Date.now() < deadline) await new Promise((r) => setTimeout(r, 100));
      for (const pid of hostProcesses(folders.data)) process.kill(pid, 'SIGKILL');
    };
    return { driver, folders, display, stop };
  } catch (error) {
    service.kill('SIGTERM');
    for (const pid of hostProcesses(folders.data)) process.kill(pid, 'SIGKILL');
    throw error;
  }
}

/** Waits until the shell (or the failure page) is up. */
export async function waitForShell(driver: WebDriver): Promise<void> {
  await driver.wait(
    async () =>
      (await driver.executeScript('return "__app" in window || document.querySelector(\'[role="alert"]\') !== null')) === true,
    30_000,
    'the shell did not start',
  );
  await driver.wait(until.elementLocated(By.css('nav[aria-label="Sidebar"]')), 30_000, 'no sidebar');
}

/** The page tree's row for a title. */
export function treeRow(driver: WebDriver, title: string): Promise<WebElement> {
  return driver.wait(
    until.elementLocated(By.xpath(`//*[@role="tree"][@aria-label="Pages"]//*[@role="treeitem"][@aria-label=${xpathString(title)}]`)),
    15_000,
    `no tree row "${title}"`,
  );
}

function xpathString(text: string): string {
  return text.includes('"') ? `concat("${text.split('"').join('", \'"\', "')}")` : `"${text}"`;
}

/** Runs an X tool on the run's display and returns its output. */
export function xTool(run: HostRun, tool: string, args: string[]): string {
  return execFileSync(tool, args, { env: { ...process.env, DISPLAY: run.display }, encoding: 'utf8' });
}

/** The X window of this run's app (by its process id), with its title. */
export function appWindowId(run: HostRun): string {
  const [pid] = hostProcesses(run.folders.data);
  if (pid === undefined) throw new Error('the app is not running');
  const ids = xTool(run, 'xdotool', ['search', '--pid', String(pid), '--name', '^Tesk$']).split('\n').filter(Boolean);
  if (ids.length === 0) throw new Error('no window titled "Tesk"');
  return ids[ids.length - 1];
}

/** Polls `read` until `accept` holds or the time is up; returns the last value. */
export async function eventually<T>(read: () => T | Promise<T>, accept: (value: T) => boolean, ms = 10_000): Promise<T> {
  const deadline = Date.now() + ms;
  let value = await read();
  while (!accept(value) && Date.now() < deadline) {
    await new Promise((r) => setTimeout(r, 100));
    value = await read();
  }
  return value;
}

import { spawn, type ChildProcess } from 'node:child_process';
import { afterEach, describe, expect, it } from 'vitest';
import { appWindowId, eventually, makeFolders, startHost, waitForShell, type HostRun } from './hostApp';
import { activeWindow, stacking, startDesk, windowState, type Desk, type NotifyCall } from './notifyDesk';

let desk: Desk | undefined;
let run: HostRun | undefined;
let monitor: ChildProcess | undefined;
let cleanups: (() => void)[] = [];
const savedBus = process.env.DBUS_SESSION_BUS_ADDRESS;

afterEach(async () => {
  try {
    await run?.stop();
  } finally {
    monitor?.kill('SIGTERM');
    await desk?.stop();
    for (const clean of cleanups) clean();
  }
  run = undefined;
  monitor = undefined;
  desk = undefined;
  cleanups = [];
  if (savedBus === undefined) delete process.env.DBUS_SESSION_BUS_ADDRESS;
  else process.env.DBUS_SESSION_BUS_ADDRESS = savedBus;
});

/** Shows a notification from the page; its events are kept in window.__notified[tag]. */
async function notify(driver: HostRun['driver'], tag: string, title: string, body: string): Promise<string> {
  return driver.executeScript<string>(
    `const [tag, title, body] = arguments;
     window.__notified ??= {};
     const events = (window.__notified[tag] = []);
     const n = new Notification(title, { body, tag });
     for (const type of ['show', 'click', 'close', 'error']) n.addEventListener(type, () => events.push(type));
     return Notification.permission;`,
    tag,
    title,
    body,
  );
}

function pageEvents(driver: HostRun['driver'], tag: string): Promise<string[]> {
  return driver.executeScript<string[]>('return window.__notified?.[arguments[0]] ?? []', tag);
}

function windowByName(d: Desk, name: string): number {
  const ids = d.x('xdotool', ['search', '--name', `^${name}$`]).split('\n').filter(Boolean);
  if (ids.length !== 1) throw new Error(`expected one window "${name}", found ${ids.length}`);
  return Number(ids[0]);
}

async function received(d: Desk, summary: string): Promise<NotifyCall> {
  const calls = await eventually(
    () => d.notifications.filter((n) => n.summary === summary),
    (found) => found.length > 0,
    15_000,
  );
  expect(calls, `the service got no notification "${summary}"`).toHaveLength(1);
  return calls[0];
}

async function start(): Promise<{ d: Desk; host: HostRun; tesk: number }> {
  desk = await startDesk();
  // The driver passes its environment on to the app, so the app talks to our bus.
  process.env.DBUS_SESSION_BUS_ADDRESS = desk.busAddress;
  // TESK_NOTIFY_MONITOR=1 prints the bus traffic, to see what the app sends.
  if (process.env.TESK_NOTIFY_MONITOR) {
    monitor = spawn('dbus-monitor', ['--session'], { env: process.env, stdio: ['ignore', 'inherit', 'inherit'] });
  }
  const folders = makeFolders();
  cleanups.push(folders.remove);
  run = await startHost(desk.display, folders);
  await waitForShell(run.driver);
  const tesk = Number(appWindowId(run));
  const d = desk;
  expect(await eventually(() => activeWindow(d), (id) => id === tesk), 'Tesk is not active after launch').toBe(tesk);
  return { d, host: run, tesk };
}

describe('desktop notifications', () => {
  it('reach the desktop service, and clicking one brings the window back in front', async () => {
    const { d, host, tesk } = await start();

    expect(await notify(host.driver, 'plants', 'Reminder', 'Water the plants')).toBe('granted');
    const shown = await received(d, 'Reminder');
    expect(shown.body).toBe('Water the plants');
    expect(shown.actions).toContain('default');
    expect(await eventually(() => pageEvents(host.driver, 'plants'), (e) => e.includes('show'))).toEqual(['show']);

    // Another program takes the focus and covers Tesk.
    await d.otherWindow('Elsewhere');
    const other = windowByName(d, 'Elsewhere');
    expect(await eventually(() => activeWindow(d), (id) => id === other)).toBe(other);
    expect(stacking(d).at(-1)).toBe(other);
    // Nothing but the click may bring Tesk back.
    await new Promise((r) => setTimeout(r, 1000));
    expect(activeWindow(d)).toBe(other);

    d.invoke(shown.id, 'default');
    expect(await eventually(() => activeWindow(d), (id) => id === tesk), 'Tesk was not activated').toBe(tesk);
    expect(await eventually(() => stacking(d).at(-1), (top) => top === tesk), 'Tesk was not raised').toBe(tesk);
    expect(await eventually(() => pageEvents(host.driver, 'plants'), (e) => e.includes('click'))).toContain('click');
  });

  it('bring a minimised window back when clicked', async () => {
    const { d, host, tesk } = await start();

    d.x('xdotool', ['windowminimize', String(tesk)]);
    expect(await eventually(() => windowState(d, tesk), (s) => s.includes('_NET_WM_STATE_HIDDEN'))).toContain(
      '_NET_WM_STATE_HIDDEN',
    );
    expect(activeWindow(d)).not.toBe(tesk);

    expect(await notify(host.driver, 'mail', 'Letters', 'Post the letters')).toBe('granted');
    const shown = await received(d, 'Letters');
    expect(shown.body).toBe('Post the letters');
    await new Promise((r) => setTimeout(r, 1000));
    expect(windowState(d, tesk)).toContain('_NET_WM_STATE_HIDDEN');

    d.invoke(shown.id, 'default');
    expect(
      await eventually(() => windowState(d, tesk), (s) => !s.includes('_NET_WM_STATE_HIDDEN')),
      'Tesk stayed minimised',
    ).not.toContain('_NET_WM_STATE_HIDDEN');
    expect(await eventually(() => activeWindow(d), (id) => id === tesk), 'Tesk was not activated').toBe(tesk);
    expect(await eventually(() => pageEvents(host.driver, 'mail'), (e) => e.includes('click'))).toContain('click');
  });
});

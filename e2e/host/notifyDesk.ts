import { spawn, execFileSync, type ChildProcess } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createInterface } from 'node:readline';
import { resolve } from 'node:path';

/** One Notify call as the fake service saw it. */
export interface NotifyCall {
  id: number;
  app: string;
  replaces: number;
  icon: string;
  summary: string;
  body: string;
  actions: string[];
  hints: Record<string, unknown>;
  timeout: number;
  sender: string;
}

/** A desktop of our own: display, window manager, session bus and notification service. */
export interface Desk {
  display: string;
  busAddress: string;
  notifications: NotifyCall[];
  closed: number[];
  /** Emits ActionInvoked(id, action) from the service. */
  invoke(id: number, action: string): void;
  /** Runs an X tool on the desk's display and returns its output. */
  x(tool: string, args: string[]): string;
  /** Starts a plain GTK window titled `title` that takes the focus; resolves once it is shown. */
  otherWindow(title: string): Promise<ChildProcess>;
  stop(): Promise<void>;
}

const python = '/usr/bin/python3';
const serviceScript = resolve('e2e/host/fake-notifications.py');

function needTool(tool: string): void {
  if (!existsSync(tool)) throw new Error(`${tool} is missing; run scripts/setup`);
}

async function ended(child: ChildProcess, ms: number): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return;
  await Promise.race([new Promise((r) => child.once('exit', r)), new Promise((r) => setTimeout(r, ms))]);
}

export async function stopChild(child: ChildProcess | undefined): Promise<void> {
  if (!child || child.exitCode !== null || child.signalCode !== null) return;
  child.kill('SIGTERM');
  await ended(child, 3000);
  if (child.exitCode === null && child.signalCode === null) {
    child.kill('SIGKILL');
    await ended(child, 2000);
  }
}

/** Resolves with the first stdout line `pick` accepts; fails when the child ends or time is up. */
function firstLine<T>(child: ChildProcess, what: string, pick: (line: string) => T | undefined, ms = 10_000): Promise<T> {
  return new Promise((done, fail) => {
    const lines = createInterface({ input: child.stdout! });
    const timer = setTimeout(() => fail(new Error(`${what} did not start within ${ms} ms`)), ms);
    const onExit = (code: number | null) => fail(new Error(`${what} ended at start (code ${code})`));
    child.once('exit', onExit);
    let settled = false;
    // Closing the reader would pause the stream for the other readers of it.
    const settle = (finish: () => void) => {
      settled = true;
      clearTimeout(timer);
      child.off('exit', onExit);
      finish();
    };
    lines.on('line', (line) => {
      if (settled) return;
      let value: T | undefined;
      try {
        value = pick(line);
      } catch (error) {
        settle(() => fail(error as Error));
        return;
      }
      if (value !== undefined) settle(() => done(value));
    });
  });
}

/** An X display of its own, for journeys whose pointer or windows other journeys must not touch. */
export async function startDisplay(screen = '1280x800x24'): Promise<{ display: string; server: ChildProcess }> {
  // Its own display, so the window manager leaves the other journeys' windows alone. Xvfb
  // picks a free number itself (-displayfd) and says which once it is ready: two desks
  // started at once could otherwise both take the number that looked free to each.
  const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', screen, '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
  });
  try {
    const number = await new Promise<string>((done, fail) => {
      let text = '';
      const timer = setTimeout(() => fail(new Error('Xvfb did not start within 10000 ms')), 10_000);
      server.once('exit', (code) => fail(new Error(`Xvfb ended at start (code ${code})`)));
      (server.stdio[3] as NodeJS.ReadableStream).on('data', (chunk: Buffer) => {
        text += chunk.toString('utf8');
        if (text.includes('\n')) {
          clearTimeout(timer);
          done(text.trim());
        }
      });
    });
    return { display: `:${number}`, server };
  } catch (error) {
    await stopChild(server);
    throw error;
  }
}

/** Starts everything; a missing piece throws, so the journey fails rather than skips. */
export async function startDesk(): Promise<Desk> {
  for (const tool of ['/usr/bin/Xvfb', '/usr/bin/dbus-daemon', '/usr/bin/openbox', '/usr/bin/xdotool', '/usr/bin/xprop', python]) {
    needTool(tool);
  }
  const children: ChildProcess[] = [];
  const stop = async () => {
    for (const child of children.reverse()) await stopChild(child);
  };
  try {
    const { display, server } = await startDisplay();
    children.push(server);
    // Its warnings (fd limits, activating the accessibility bus) are noise here.
    const bus = spawn('dbus-daemon', ['--session', '--nofork', '--nopidfile', '--print-address=1'], {
      stdio: ['ignore', 'pipe', 'ignore'],
    });
    children.push(bus);
    const busAddress = await firstLine(bus, 'dbus-daemon', (line) => (line.trim() ? line.trim() : undefined));
    const env = { ...process.env, DISPLAY: display, DBUS_SESSION_BUS_ADDRESS: busAddress };

    const x = (tool: string, args: string[]) => execFileSync(tool, args, { env, encoding: 'utf8', timeout: 10_000 });
    // The manager is up once it names itself on the root window. Now and then openbox ends at
    // once, silently, when several desks start side by side; a second start has always taken.
    const managed = () => /_NET_SUPPORTING_WM_CHECK\(WINDOW\)/.test(x('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK']));
    const wmDeadline = Date.now() + 10_000;
    let ended = '';
    for (let attempt = 1; !managed(); ) {
      const wm = spawn('openbox', ['--sm-disable'], { env, stdio: ['ignore', 'ignore', 'pipe'] });
      children.push(wm);
      let said = '';
      wm.stderr!.on('data', (chunk: Buffer) => {
        said = (said + chunk.toString('utf8')).slice(-2000);
      });
      while (wm.exitCode === null && !managed()) {
        if (Date.now() > wmDeadline) throw new Error('openbox did not start');
        await new Promise((r) => setTimeout(r, 50));
      }
      if (wm.exitCode === null) break;
      await new Promise((r) => setTimeout(r, 300)); // what it said may arrive after its exit
      ended += ` [attempt ${attempt}: code ${wm.exitCode} ${said.trim()}]`;
      if (++attempt > 3) throw new Error(`openbox ended at start on ${display}:${ended}`);
    }

    const service = spawn(python, [serviceScript], { env, stdio: ['pipe', 'pipe', 'inherit'] });
    children.push(service);
    const notifications: NotifyCall[] = [];
    const closed: number[] = [];
    const ready = firstLine(service, 'the notification service', (line) => {
      const event = JSON.parse(line) as { ready?: string; error?: string };
      if (event.error) throw new Error(event.error);
      return event.ready;
    });
    createInterface({ input: service.stdout! }).on('line', (line) => {
      const event = JSON.parse(line) as { notify?: NotifyCall; closed?: number };
      if (event.notify) notifications.push(event.notify);
      if (event.closed !== undefined) closed.push(event.closed);
    });
    await ready;

    const otherWindow = async (title: string) => {
      const script = [
        'import gi, sys',
        "gi.require_version('Gtk', '3.0')",
        'from gi.repository import Gtk, GLib',
        'w = Gtk.Window(title=sys.argv[1])',
        'w.set_default_size(900, 700)',
        "w.connect('destroy', Gtk.main_quit)",
        "w.connect('map-event', lambda *a: print('shown', flush=True))",
        'w.show_all()',
        'w.present()',
        'Gtk.main()',
      ].join('\n');
      const child = spawn(python, ['-c', script, title], { env, stdio: ['ignore', 'pipe', 'inherit'] });
      children.push(child);
      await firstLine(child, `the window "${title}"`, (line) => (line === 'shown' ? true : undefined));
      return child;
    };

    return {
      display,
      busAddress,
      notifications,
      closed,
      invoke: (id, action) => {
        service.stdin!.write(`invoke ${id} ${action}\n`);
      },
      x,
      otherWindow,
      stop,
    };
  } catch (error) {
    await stop();
    throw error;
  }
}

/** The window the manager calls active, as a decimal id, or null. */
export function activeWindow(desk: Desk): number | null {
  const match = /window id # (0x[0-9a-f]+)/.exec(desk.x('xprop', ['-root', '_NET_ACTIVE_WINDOW']));
  return match ? Number(match[1]) : null;
}

/** The EWMH state atoms of a window (e.g. _NET_WM_STATE_HIDDEN). */
export function windowState(desk: Desk, id: number): string[] {
  const text = desk.x('xprop', ['-id', String(id), '_NET_WM_STATE']);
  const list = text.split('=')[1] ?? '';
  return list.split(',').map((s) => s.trim()).filter(Boolean);
}

/** Top-level client windows, bottom to top, as the manager stacks them. */
export function stacking(desk: Desk): number[] {
  const text = desk.x('xprop', ['-root', '_NET_CLIENT_LIST_STACKING']);
  return [...text.matchAll(/0x[0-9a-f]+/g)].map((m) => Number(m[0]));
}

import { createServer, type Server, type Socket } from 'node:net';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import { By } from 'selenium-webdriver';
import { eventually, makeFolders, openedAddresses, startHost, waitForShell, type HostRun } from './hostApp';

// An outside address in the main frame goes to the desktop without the web view
// asking for it first; a frame of the app may still load outside documents.

const display = inject('display');
const folders = makeFolders();
let run: HostRun;
let server: Server;
let port = 0;
/** The first bytes each connection sent: a request line, or a TLS hello. */
const connections: string[] = [];
const sockets = new Set<Socket>();

beforeAll(async () => {
  // Any connection counts, answered or not: a frame's TLS hello shows up here as well as a request.
  server = createServer((socket) => {
    sockets.add(socket);
    const index = connections.push('') - 1;
    socket.on('data', (chunk) => {
      if (connections[index] === '') connections[index] = chunk.subarray(0, 60).toString('latin1');
      if (chunk.toString('latin1').startsWith('GET')) socket.end('HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 7\r\n\r\nreached');
    });
    socket.on('error', () => {});
    socket.on('close', () => sockets.delete(socket));
  });
  await new Promise<void>((r) => server.listen(0, '127.0.0.1', () => r()));
  const address = server.address();
  port = typeof address === 'object' && address ? address.port : 0;
  run = await startHost(display, folders);
  await waitForShell(run.driver);
});

afterAll(async () => {
  await run?.stop();
  for (const socket of sockets) socket.destroy();
  await new Promise((r) => server?.close(r));
  folders.remove();
});

async function stillTheSameApp(): Promise<boolean> {
  return run.driver.executeScript<boolean>('return location.origin === "tesk://app" && window.__sameDocument === true');
}

describe('outside addresses in the main frame', () => {
  it.each([
    { name: 'script sets location', path: '/by-script', act: (url: string) => run.driver.executeScript('setTimeout(() => { location.href = arguments[0]; }, 10)', url) },
    {
      name: 'a plain link is clicked',
      path: '/by-click',
      act: async (url: string) => {
        await run.driver.executeScript(
          `const a = document.createElement('a');
           a.id = 'plain-outside-link';
           a.href = arguments[0];
           a.textContent = 'away';
           a.style.cssText = 'position:fixed;left:400px;top:300px;z-index:2147483647;padding:20px;background:#ff0';
           document.body.appendChild(a);`,
          url,
        );
        await run.driver.actions({ async: true }).click(await run.driver.findElement(By.id('plain-outside-link'))).perform();
      },
    },
    { name: 'a form is submitted', path: '/by-form', act: (url: string) => run.driver.executeScript(
      `const f = document.createElement('form'); f.method = 'get'; f.action = arguments[0]; document.body.appendChild(f); f.submit();`, url) },
  ])('is handed to the desktop without a request when $name', async ({ path, act }) => {
    const url = `http://127.0.0.1:${port}${path}`;
    await run.driver.executeScript('window.__sameDocument = true');
    const before = connections.length;
    const opened = openedAddresses(folders).length;
    await act(url);
    const log = await eventually(() => openedAddresses(folders), (l) => l.length > opened);
    expect(log.slice(opened).map((a) => a.replace(/\?$/, ''))).toEqual([url]);
    await run.driver.sleep(500);
    expect(connections.slice(before)).toEqual([]);
    expect(await stillTheSameApp()).toBe(true);
  });

  it('still lets a frame of the app reach an outside https address', async () => {
    const before = connections.length;
    await run.driver.executeScript(
      `const frame = document.createElement('iframe');
       frame.src = arguments[0];
       document.body.appendChild(frame);`,
      `https://127.0.0.1:${port}/framed`,
    );
    // The frame's TLS hello arrives (the loopback server speaks no TLS, so it goes no further).
    const seen = await eventually(() => connections.slice(before), (c) => c.some((first) => first.startsWith('\x16\x03')));
    expect(seen.some((first) => first.startsWith('\x16\x03'))).toBe(true);
    expect(await stillTheSameApp()).toBe(true);
  });
});

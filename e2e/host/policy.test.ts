import { createServer, type Server } from 'node:http';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import { makeFolders, startHost, waitForShell, type HostRun } from './hostApp';

const display = inject('display');
const folders = makeFolders();
let run: HostRun;
let server: Server;
let port = 0;
const seen: string[] = [];

beforeAll(async () => {
  // A loopback server that would answer anything: only the policy can stop the page reaching it.
  server = createServer((request, response) => {
    seen.push(request.url ?? '');
    response.setHeader('Access-Control-Allow-Origin', '*');
    response.end('reached');
  });
  await new Promise<void>((r) => server.listen(0, '127.0.0.1', () => r()));
  const address = server.address();
  port = typeof address === 'object' && address ? address.port : 0;
  run = await startHost(display, folders);
  await waitForShell(run.driver);
});

afterAll(async () => {
  await run?.stop();
  await new Promise((r) => server?.close(r));
  folders.remove();
});

interface Attempt {
  outcome: string;
  violations: string[];
}

/** Runs `attempt` (a script returning a promise of its outcome) and collects the policy's reports. */
async function withViolations(body: string): Promise<Attempt> {
  return run.driver.executeAsyncScript<Attempt>(
    `const done = arguments[arguments.length - 1];
     const violations = [];
     const listener = (e) => violations.push(e.effectiveDirective + ' ' + e.blockedURI);
     document.addEventListener('securitypolicyviolation', listener);
     const attempt = async () => { ${body} };
     attempt().then((outcome) => outcome, (error) => 'refused: ' + error).then((outcome) =>
       setTimeout(() => { document.removeEventListener('securitypolicyviolation', listener); done({ outcome: String(outcome), violations }); }, 300));`,
  );
}

describe('content security policy', () => {
  it('serves the start document with the policy', async () => {
    const result = await withViolations(`
      const response = await fetch('/index.html');
      return response.headers.get('content-security-policy');`);
    expect(result.outcome).toContain("default-src 'self'");
    expect(result.outcome).toContain("connect-src 'self';");
    expect(result.outcome).toContain("frame-src https:");
    expect(result.violations).toEqual([]);
  });

  it.each([
    { name: 'fetch', body: (url: string) => `const r = await fetch('${url}/fetch'); return 'reached ' + r.status;`, path: '/fetch' },
    {
      name: 'XMLHttpRequest',
      body: (url: string) => `return await new Promise((ok, no) => { const x = new XMLHttpRequest(); x.onload = () => ok('reached'); x.onerror = () => no('error'); x.open('GET', '${url}/xhr'); x.send(); });`,
      path: '/xhr',
    },
    {
      name: 'WebSocket',
      body: (url: string) => `return await new Promise((ok, no) => { try { const w = new WebSocket('${url.replace('http', 'ws')}/ws'); w.onopen = () => ok('reached'); w.onerror = () => no('error'); } catch (e) { no(e); } });`,
      path: '/ws',
    },
  ])('refuses a $name to another origin', async ({ body, path }) => {
    const origin = `http://127.0.0.1:${port}`;
    const result = await withViolations(body(origin));
    expect(result.outcome).toMatch(/^refused/);
    expect(result.violations.some((v) => v.startsWith('connect-src'))).toBe(true);
    expect(seen).not.toContain(path);
  });

  it('refuses an inline script', async () => {
    const result = await withViolations(`
      const s = document.createElement('script');
      s.textContent = 'window.__inline = true';
      document.head.appendChild(s);
      await new Promise((r) => setTimeout(r, 100));
      return window.__inline === true ? 'ran' : 'blocked';`);
    expect(result.outcome).toBe('blocked');
    expect(result.violations.some((v) => v.startsWith('script-src'))).toBe(true);
  });

  it('same-origin requests still work', async () => {
    const result = await withViolations(`const r = await fetch('/logo.svg'); return r.status + ' ' + r.headers.get('content-type');`);
    expect(result.outcome).toBe('200 image/svg+xml');
    expect(result.violations).toEqual([]);
  });
});

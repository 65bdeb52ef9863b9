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

  it('answers hostile request paths with the start document and keeps running', async () => {
    const answers = await run.driver.executeAsyncScript<{ path: string; status: number; start: boolean; policy: boolean }[]>(`
      const done = arguments[arguments.length - 1];
      const paths = ['/../../etc/passwd', '/%2e%2e/%2e%2e/etc/passwd', '/assets/%2E%2E/%2E%2E/x', '/%00', '/a%00b.html',
        '/%zz', '/' + 'a'.repeat(20000), '/assets/', '/page/abc', '/index', '/\u00e9t\u00e9'];
      Promise.all(paths.map(async (path) => {
        const r = await fetch(path);
        const text = await r.text();
        return { path: path.slice(0, 40), status: r.status, start: text.includes('id="root"'), policy: (r.headers.get('content-security-policy') ?? '').includes("default-src 'self'") };
      })).then(done, (e) => done([{ path: 'error ' + e, status: 0, start: false, policy: false }]));`);
    expect(answers).toHaveLength(11);
    for (const answer of answers) expect(answer, answer.path).toMatchObject({ status: 200, start: true, policy: true });
    // Another host on the app's scheme is not the app: nothing is served there.
    const other = await withViolations(`const r = await fetch('tesk://other/index.html'); return 'reached ' + r.status;`);
    expect(other.outcome).toMatch(/^refused/);
    expect(await run.driver.executeScript('return location.origin')).toBe('tesk://app');
  });

  it('same-origin requests still work', async () => {
    const result = await withViolations(`const r = await fetch('/logo.svg'); return r.status + ' ' + r.headers.get('content-type');`);
    expect(result.outcome).toBe('200 image/svg+xml');
    expect(result.violations).toEqual([]);
  });
});

import { spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Browser, Page } from '@playwright/test';

/**
 * A real Tesk server for a journey: the server-mode front-end (dist-server)
 * on its own port and a data folder of its own, stopped and started again on
 * the same data when a journey needs it.
 */
export class TeskServer {
  private child: ChildProcess | null = null;
  readonly dataDir = mkdtempSync(join(tmpdir(), 'tesk-e2e-'));
  readonly url: string;

  constructor(readonly port: number) {
    this.url = `http://127.0.0.1:${port}`;
  }

  async start(): Promise<void> {
    const child = spawn('npx', ['tsx', 'server/src/main.ts', '--port', String(this.port), '--data', this.dataDir, '--static', process.env.TESK_SERVER_DIST ?? 'dist-server'], {
      stdio: ['ignore', 'pipe', 'pipe'],
      detached: true,
    });
    this.child = child;
    let log = '';
    await new Promise<void>((resolve, reject) => {
      const onData = (chunk: Buffer) => {
        log += chunk.toString();
        if (log.includes('Tesk server on')) resolve();
      };
      child.stdout?.on('data', onData);
      child.stderr?.on('data', onData);
      child.once('exit', (code) => reject(new Error(`the server stopped (${code}): ${log}`)));
    });
  }

  /** Kills the server at once, as a crash would. */
  async kill(): Promise<void> {
    const child = this.child;
    if (!child || child.exitCode !== null) return;
    this.child = null;
    const gone = new Promise((resolve) => child.once('exit', resolve));
    process.kill(-child.pid!, 'SIGKILL');
    await gone;
  }

  async stop(): Promise<void> {
    await this.kill();
    rmSync(this.dataDir, { recursive: true, force: true });
  }
}

/** A fresh browser profile on the server with the launch intro off. */
export async function newVisitor(browser: Browser, baseURL: string): Promise<Page> {
  const context = await browser.newContext({ baseURL, viewport: { width: 1280, height: 820 } });
  await context.addInitScript(() => {
    if (!localStorage.getItem('workspace-prefs')) localStorage.setItem('workspace-prefs', JSON.stringify({ intro: false }));
  });
  return context.newPage();
}

/** Opens the app and waits for the shell. */
export async function openShell(page: Page, path = '/?debug'): Promise<void> {
  await page.goto(path);
  await page.waitForFunction(() => '__app' in window, null, { timeout: 20_000 });
}

/** Signs up through the account dialog that is open. */
export async function fillSignUp(page: Page, name: string, email: string): Promise<void> {
  const dialog = page.getByRole('dialog', { name: 'Create an account' });
  await dialog.getByLabel('Name').fill(name);
  await dialog.getByLabel('Email').fill(email);
  await dialog.getByLabel('Password').fill('correct horse battery');
  await dialog.getByRole('button', { name: 'Create account' }).click();
}

const PASSWORD = 'correct horse battery';

/** Signs up through the API from the page's own origin (the session cookie lands in its context). */
export async function signUpQuietly(page: Page, name: string, email: string): Promise<void> {
  await page.goto('/');
  await page.evaluate(
    async ({ name, email, password }) => {
      const res = await fetch('/api/auth/register', {
        method: 'POST',
        headers: { 'content-type': 'application/json', 'x-tesk-request': '1' },
        body: JSON.stringify({ name, email, password }),
      });
      if (!res.ok) throw new Error(`sign-up failed: ${res.status} ${await res.text()}`);
    },
    { name, email, password: PASSWORD },
  );
}

/** Makes an empty shared workspace through the API and opens it; gives its id. */
export async function openNewWorkspace(page: Page, name: string): Promise<string> {
  const id = await page.evaluate(async (name) => {
    const res = await fetch('/api/workspaces', {
      method: 'POST',
      headers: { 'content-type': 'application/json', 'x-tesk-request': '1' },
      body: JSON.stringify({ name }),
    });
    const { id } = (await res.json()) as { id: string };
    localStorage.setItem('tesk-session', JSON.stringify({ workspace: id }));
    return id;
  }, name);
  await openShell(page);
  return id;
}

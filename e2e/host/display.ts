import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync } from 'node:fs';
import type { TestProject } from 'vitest/node';

declare module 'vitest' {
  export interface ProvidedContext {
    display: string;
  }
}

/** The first display number with neither a lock file nor a socket. */
function freeDisplay(): number {
  for (let n = 90; n < 200; n++) {
    if (!existsSync(`/tmp/.X${n}-lock`) && !existsSync(`/tmp/.X11-unix/X${n}`)) return n;
  }
  throw new Error('no free X display number between :90 and :199');
}

let server: ChildProcess | undefined;

/** Starts Xvfb for the whole run and stops it afterwards. */
export async function setup(project: TestProject): Promise<void> {
  const n = freeDisplay();
  server = spawn('Xvfb', [`:${n}`, '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'], { stdio: 'ignore' });
  const deadline = Date.now() + 10_000;
  while (!existsSync(`/tmp/.X11-unix/X${n}`)) {
    if (server.exitCode !== null) throw new Error(`Xvfb :${n} ended at start (code ${server.exitCode})`);
    if (Date.now() > deadline) throw new Error(`Xvfb :${n} did not start`);
    await new Promise((r) => setTimeout(r, 50));
  }
  project.provide('display', `:${n}`);
}

export async function teardown(): Promise<void> {
  if (!server || server.exitCode !== null) return;
  const ended = new Promise((r) => server?.once('exit', r));
  server.kill('SIGTERM');
  await Promise.race([ended, new Promise((r) => setTimeout(r, 3000))]);
}

import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { spawn } from 'node:child_process';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { claimSqliteFile } from './sqliteClaim';
import { SqliteStorage } from './sqlite';

let dir: string;
let file: string;
beforeEach(() => {
  dir = mkdtempSync(join(tmpdir(), 'tesk-claim-'));
  file = join(dir, 'tesk.sqlite');
});
afterEach(() => rmSync(dir, { recursive: true, force: true }));

// A pid no process has: past the kernel's largest.
const DEAD_PID = 2 ** 22 + 12345;

describe('claiming an SQLite file', () => {
  it.each([
    ['no owner', null],
    ['an owner that is gone', DEAD_PID],
  ])('with %s, clears a left-over driver lock and takes the file', (_, owner) => {
    mkdirSync(`${file}.lock`);
    if (owner) writeFileSync(`${file}.owner`, String(owner));
    const release = claimSqliteFile(file);
    expect(existsSync(`${file}.lock`)).toBe(false);
    expect(readFileSync(`${file}.owner`, 'utf8')).toBe(String(process.pid));
    release();
    expect(existsSync(`${file}.owner`)).toBe(false);
  });

  it('refuses a file another live server owns, and leaves its lock alone', () => {
    mkdirSync(`${file}.lock`);
    writeFileSync(`${file}.owner`, String(process.ppid));
    expect(() => claimSqliteFile(file, 200)).toThrow(`Another Tesk server (process ${process.ppid}) is using this data folder`);
    expect(existsSync(`${file}.lock`)).toBe(true);
  });

  it('waits for an owner that is going away, also one left a zombie nobody reaps', async () => {
    const child = spawn('sleep', ['0.3'], { stdio: 'ignore' });
    await new Promise((resolve) => child.once('spawn', resolve));
    writeFileSync(`${file}.owner`, String(child.pid));
    // The claim blocks this thread, so the exited child stays unreaped: a zombie.
    const release = claimSqliteFile(file);
    expect(readFileSync(`${file}.owner`, 'utf8')).toBe(String(process.pid));
    release();
  });

  it('opens a store whose last server was killed inside a transaction', async () => {
    const first = new SqliteStorage(file);
    await first.init();
    await first.createUser({ id: 'u', email: 'u@example.com', name: 'U', passwordHash: 'x', createdAt: 0 });
    await first.createWorkspace({ id: 'w', name: 'Team', createdAt: 0 }, 'u');
    await first.appendUpdate('w', 'page:a', new Uint8Array([1]));
    await first.close();
    // What a kill -9 inside a write leaves: the driver's lock folder and a dead owner.
    mkdirSync(`${file}.lock`);
    writeFileSync(`${file}.owner`, String(DEAD_PID));
    const second = new SqliteStorage(file);
    await second.init();
    expect((await second.loadUpdates('w', 'page:a')).map((r) => r.seq)).toEqual([1]);
    expect(await second.appendUpdate('w', 'page:a', new Uint8Array([2]))).toBe(2);
    await second.close();
  });
});

/**
 * One server process owns an SQLite file at a time. The WASM driver locks the
 * file with a "{file}.lock" folder, which a process killed inside a
 * transaction leaves behind, so the next start would find the database locked
 * for ever. The owner's pid is kept beside the file: when that process is
 * gone, its lock folder is stale and is removed (SQLite itself then rolls the
 * interrupted transaction back from its journal).
 */
import { readFileSync, rmSync, writeFileSync } from 'node:fs';

// A killed process stays a zombie until its parent reaps it, and in a
// container nobody may: it answers signals, yet holds nothing.
const zombie = (pid: number): boolean => {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return /^[ZX]/.test(stat.slice(stat.lastIndexOf(')') + 2));
  } catch {
    return false;
  }
};

const alive = (pid: number): boolean => {
  try {
    process.kill(pid, 0);
  } catch (error) {
    return (error as { code?: string }).code === 'EPERM';
  }
  return !zombie(pid);
};

const pause = (ms: number): void => {
  Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, ms);
};

/**
 * Claims `file` for this process before it is opened; the returned function
 * gives it up. A predecessor that is still going away (killed a moment ago)
 * is given `waitMs` to be gone.
 */
export function claimSqliteFile(file: string, waitMs = 3000): () => void {
  const ownerFile = `${file}.owner`;
  let owner = 0;
  try {
    owner = Number(readFileSync(ownerFile, 'utf8').trim());
  } catch {
    // no owner yet
  }
  const stale = owner > 0 && owner !== process.pid;
  for (let waited = 0; stale && waited < waitMs && alive(owner); waited += 50) pause(50);
  if (stale && alive(owner)) {
    throw new Error(`Another Tesk server (process ${owner}) is using this data folder`);
  }
  // This process is single-threaded and holds no lock between statements, so a lock folder now is a dead process's.
  if (owner !== process.pid) rmSync(`${file}.lock`, { recursive: true, force: true });
  writeFileSync(ownerFile, String(process.pid));
  return () => {
    try {
      if (readFileSync(ownerFile, 'utf8').trim() === String(process.pid)) rmSync(ownerFile, { force: true });
    } catch {
      // already gone
    }
  };
}

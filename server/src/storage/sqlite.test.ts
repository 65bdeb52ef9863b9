import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { SqliteStorage } from './sqlite';
import { runStorageConformance } from './storage.conformance';

runStorageConformance('sqlite', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'tesk-sqlite-'));
  const file = join(dir, 'tesk.sqlite');
  let current = new SqliteStorage(file);
  return {
    storage: current,
    reopen: async () => {
      await current.close();
      current = new SqliteStorage(file);
      await current.init();
      return current;
    },
    cleanup: async () => {
      await current.close();
      rmSync(dir, { recursive: true, force: true });
    },
  };
});

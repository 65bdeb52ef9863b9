// clang-tidy over the desktop host's own sources (host/.clang-tidy makes every
// finding an error), one process per source file in parallel. A clean run leaves
// a stamp of everything it read, so the next run with nothing changed is skipped.
// Usage: node scripts/tidy-host.mjs [build folder, default host/build]
import { spawn, spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { cpus } from 'node:os';
import { join, relative, resolve } from 'node:path';

const ROOT = resolve(new URL('..', import.meta.url).pathname);
const HOST = join(ROOT, 'host');
const BUILD = resolve(process.argv[2] ?? join(HOST, 'build'));
const STAMP = join(BUILD, 'tidy.stamp');
// Our code: never the generated tables, never the tests (GoogleTest's macros are not ours to tidy).
const OWN = ['src', 'tools'].map((d) => join(HOST, d));

function files(dir, out = []) {
  for (const name of readdirSync(dir).sort()) {
    const p = join(dir, name);
    if (statSync(p).isDirectory()) files(p, out);
    else if (/\.(cpp|h)$/.test(name)) out.push(p);
  }
  return out;
}

function fail(message) {
  console.error(`[tidy] ${message}`);
  process.exit(1);
}

const version = spawnSync('clang-tidy', ['--version'], { encoding: 'utf8' });
if (version.status !== 0) fail('clang-tidy is missing: run `make setup` (Debian package clang-tidy)');
const commandsPath = join(BUILD, 'compile_commands.json');
if (!existsSync(commandsPath)) fail(`no ${relative(ROOT, commandsPath)}: configure the host first (cmake -S host -B host/build)`);

const commands = JSON.parse(readFileSync(commandsPath, 'utf8'));
const sources = [...new Set(commands.map((c) => resolve(c.directory, c.file)))].filter((f) => OWN.some((d) => f.startsWith(d + '/'))).sort();
if (sources.length === 0) fail('the compile commands list none of the host sources');

// What a run depends on: the tool, its settings, every source and header of ours, and the flags.
const hash = createHash('sha256');
hash.update(version.stdout);
hash.update(readFileSync(join(HOST, '.clang-tidy')));
for (const f of OWN.flatMap((d) => files(d))) hash.update(`${relative(HOST, f)}\0`).update(readFileSync(f));
for (const c of commands.filter((c) => sources.includes(resolve(c.directory, c.file)))) hash.update(JSON.stringify(c));
const stamp = hash.digest('hex');
if (existsSync(STAMP) && readFileSync(STAMP, 'utf8') === stamp) {
  console.log(`[tidy] ${sources.length} files unchanged since the last clean run`);
  process.exit(0);
}
rmSync(STAMP, { force: true });

function tidy(file) {
  return new Promise((done) => {
    const child = spawn('clang-tidy', ['-p', BUILD, '--quiet', file], { stdio: ['ignore', 'pipe', 'pipe'] });
    let output = '';
    child.stdout.on('data', (d) => (output += d));
    child.stderr.on('data', (d) => (output += d));
    child.on('close', (code) => done({ file, ok: code === 0, output }));
    child.on('error', (error) => done({ file, ok: false, output: String(error) }));
  });
}

const started = Date.now();
const queue = [...sources];
const results = [];
const lanes = Array.from({ length: Math.min(queue.length, Math.max(2, cpus().length)) }, async () => {
  while (queue.length) results.push(await tidy(queue.shift()));
});
await Promise.all(lanes);

// "N warnings generated." counts the system headers' findings that the filter drops.
const noise = /^\d+ warnings? (and \d+ errors? )?generated\.$|^Suppressed \d+ warnings|^Use -header-filter|^\s*$/;
const failed = results.filter((r) => !r.ok);
for (const r of failed) {
  console.error(`[tidy] ${relative(ROOT, r.file)}:`);
  console.error(r.output.split('\n').filter((l) => !noise.test(l)).join('\n'));
}
const seconds = ((Date.now() - started) / 1000).toFixed(1);
if (failed.length) fail(`${failed.length} of ${sources.length} files have findings (${seconds} s)`);
writeFileSync(STAMP, stamp);
console.log(`[tidy] ${sources.length} files clean (${seconds} s)`);

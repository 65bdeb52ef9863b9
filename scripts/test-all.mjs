// Runs every suite and ends with one line: "N passed, N failed". A test that
// passed only on a retry counts as failed, so the line tells the truth.
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, rmSync } from 'node:fs';
import { cpus } from 'node:os';
import { checkTotals, ctestTotals, playwrightTotals, totalsLine, vitestTotals, wallTime } from './testTotals.mjs';

const started = Date.now();
const results = [];
mkdirSync('test-results', { recursive: true });

const seconds = (ms) => `${(ms / 1000).toFixed(1)} s`;

/**
 * Runs a command. In the foreground its output goes straight through. In the
 * background (beside other commands) it is kept in `log` and printed in one
 * piece by `flush`, so parallel logs never interleave with each other or with
 * the command in the foreground.
 */
function run(cmd, args, { env = {}, log = null } = {}) {
  const title = `== ${[cmd, ...args].join(' ')}`;
  if (!log) console.log(`\n${title}`);
  const t0 = Date.now();
  return new Promise((resolve) => {
    const child = spawn(cmd, args, { stdio: log ? ['ignore', 'pipe', 'pipe'] : 'inherit', env: { ...process.env, ...env } });
    let output = '';
    if (log) {
      child.stdout.on('data', (d) => (output += d));
      child.stderr.on('data', (d) => (output += d));
    }
    const finish = (ok) => {
      if (log) log.push(`\n${title}   (${seconds(Date.now() - t0)})\n${output}`);
      resolve(ok);
    };
    child.on('close', (code) => finish(code === 0));
    child.on('error', (error) => {
      output += `${error}\n`;
      finish(false);
    });
  });
}

function flush(log) {
  for (const part of log.splice(0)) process.stdout.write(part);
}

/** Records a suite of one check; `since` is when it started. */
function check(name, ok, since) {
  results.push({ name, ...checkTotals(ok), ms: Date.now() - since });
}

function readJson(path) {
  try {
    return JSON.parse(readFileSync(path, 'utf8'));
  } catch {
    return null;
  }
}

// Vitest's JSON report gives the totals; the retried reporter names the tests that passed only on a retry.
async function vitestSuite(name, args) {
  const t0 = Date.now();
  const out = `test-results/${name}.json`;
  const retriedOut = `test-results/${name}.retried.json`;
  rmSync(out, { force: true });
  rmSync(retriedOut, { force: true });
  const ok = await run(
    'npx',
    ['vitest', 'run', ...args, '--reporter=default', '--reporter=json', '--reporter=./scripts/retriedReporter.mjs', `--outputFile.json=${out}`],
    { env: { TESK_RETRIED_OUT: retriedOut } },
  );
  const report = readJson(out);
  const retried = readJson(retriedOut);
  if (!report || !Array.isArray(retried)) return check(name, false, t0);
  for (const title of retried) console.log(`[test-all] ${name}: passed only on retry, counted as failed: ${title}`);
  results.push({ name, ...vitestTotals(report, retried, ok), ms: Date.now() - t0 });
}

// Typecheck, lint and the front-end build read the same sources and need nothing from each other.
const built = await (async () => {
  const t0 = Date.now();
  const log = [];
  const [typed, linted, bundled, served] = await Promise.all([
    run('npx', ['tsc', '--noEmit', '-p', 'tsconfig.json'], { log }),
    (async () => (await run('npx', ['eslint', '.', '--max-warnings=0'], { log })) && (await run('node', ['scripts/check-imports.mjs'], { log })))(),
    run('npx', ['vite', 'build', '--logLevel', 'warn'], { log }),
    // The server-mode front-end, which the journeys' own Tesk servers serve.
    run('npx', ['vite', 'build', '--mode', 'server', '--outDir', 'dist-server', '--logLevel', 'warn'], { log }),
  ]);
  flush(log);
  check('typecheck', typed, t0);
  check('lint', linted, t0);
  check('build', bundled, t0);
  check('server build', served, t0);
  return bundled && served;
})();
await vitestSuite('unit', []);
await vitestSuite('server', ['-c', 'vitest.server.config.ts']);

const hosted = built && existsSync('host/CMakeLists.txt');
// With cores to spare the host compiles and tidies while the journeys run; on a small machine it waits,
// so the journeys never compete for the processor.
const beside = cpus().length >= 8;
const hostLog = [];
let hostBuilt = null;
const buildHost = async () => {
  const t0 = Date.now();
  const configured = await run('cmake', ['-S', 'host', '-B', 'host/build', '-DCMAKE_BUILD_TYPE=Release', '-DTESK_WERROR=ON'], { log: hostLog });
  // clang-tidy reads only the sources and the compile commands, so it runs beside the build.
  const jobs = String(Math.max(2, beside ? Math.floor(cpus().length / 2) : cpus().length));
  const [compiled, tidied] = configured
    ? await Promise.all([
        run('cmake', ['--build', 'host/build', '-j', jobs], { log: hostLog }),
        run('node', ['scripts/tidy-host.mjs', 'host/build'], { log: hostLog }),
      ])
    : [false, false];
  return { compiled, tidied, ms: Date.now() - t0 };
};
if (hosted && beside) hostBuilt = buildHost();

let t0 = Date.now();
if (built) {
  const out = 'test-results/e2e.json';
  rmSync(out, { force: true });
  const ok = await run('npx', ['playwright', 'test', '--reporter=list,json'], { env: { PLAYWRIGHT_JSON_OUTPUT_NAME: out, CI: '1' } });
  const report = readJson(out);
  if (report?.stats) {
    results.push({ name: 'e2e', ...playwrightTotals(report.stats, ok), ms: Date.now() - t0 });
  } else if (existsSync('e2e')) {
    check('e2e', false, t0);
  }
}

if (hosted) {
  const { compiled, tidied, ms } = await (hostBuilt ?? buildHost());
  flush(hostLog);
  results.push({ name: 'host build', ...checkTotals(compiled), ms });
  results.push({ name: 'host tidy', ...checkTotals(tidied), ms });
  if (compiled) {
    t0 = Date.now();
    const junit = 'test-results/ctest.xml';
    rmSync(junit, { force: true });
    const ok = await run('ctest', ['--test-dir', 'host/build', '--output-on-failure', '--output-junit', `${process.cwd()}/${junit}`]);
    const totals = ctestTotals(existsSync(junit) ? readFileSync(junit, 'utf8') : '', ok);
    if (totals) results.push({ name: 'ctest', ...totals, ms: Date.now() - t0 });
    else check('ctest', ok, t0);
    if (existsSync('vitest.host.config.ts')) await vitestSuite('host-e2e', ['-c', 'vitest.host.config.ts']);
  }
}

console.log('\n== totals');
for (const r of results) console.log(`  ${r.name}: ${r.passed} passed, ${r.failed} failed   (${seconds(r.ms)})`);
console.log(`wall time: ${wallTime(Date.now() - started)}`);
console.log(totalsLine(results));
process.exit(results.every((r) => r.failed === 0) ? 0 : 1);

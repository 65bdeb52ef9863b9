// Runs every suite in turn and ends with one line: "N passed, N failed".
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, rmSync } from 'node:fs';

const results = [];
mkdirSync('test-results', { recursive: true });

function run(cmd, args, env = {}) {
  console.log(`\n== ${[cmd, ...args].join(' ')}`);
  const r = spawnSync(cmd, args, { stdio: 'inherit', env: { ...process.env, ...env } });
  return r.status === 0;
}

function check(name, ok) {
  results.push({ name, passed: ok ? 1 : 0, failed: ok ? 0 : 1 });
}

function readJson(path) {
  try {
    return JSON.parse(readFileSync(path, 'utf8'));
  } catch {
    return null;
  }
}

// Vitest's JSON report: totals of assertions-level tests.
function vitestSuite(name, args) {
  const out = `test-results/${name}.json`;
  rmSync(out, { force: true });
  const ok = run('npx', ['vitest', 'run', ...args, '--reporter=default', '--reporter=json', `--outputFile.json=${out}`]);
  const report = readJson(out);
  if (!report) return check(name, false);
  const failed = report.numFailedTests + (ok || report.numFailedTests > 0 ? 0 : 1);
  results.push({ name, passed: report.numPassedTests, failed });
}

check('typecheck', run('npx', ['tsc', '--noEmit', '-p', 'tsconfig.json']));
check('lint', run('npx', ['eslint', '.', '--max-warnings=0']) && run('node', ['scripts/check-imports.mjs']));
vitestSuite('unit', []);

const built = run('npx', ['vite', 'build', '--logLevel', 'warn']);
check('build', built);

if (built) {
  const out = 'test-results/e2e.json';
  rmSync(out, { force: true });
  const ok = run('npx', ['playwright', 'test', '--reporter=list,json'], { PLAYWRIGHT_JSON_OUTPUT_NAME: out, CI: '1' });
  const report = readJson(out);
  if (report?.stats) {
    const s = report.stats;
    const failed = s.unexpected + s.flaky * 0 + (ok || s.unexpected > 0 ? 0 : 1);
    results.push({ name: 'e2e', passed: s.expected + s.flaky, failed });
  } else if (existsSync('e2e')) {
    check('e2e', false);
  }
}

if (built && existsSync('host/CMakeLists.txt')) {
  const configured = run('cmake', ['-S', 'host', '-B', 'host/build', '-DCMAKE_BUILD_TYPE=Release']);
  const compiled = configured && run('cmake', ['--build', 'host/build', '-j', String(Math.max(2, (await import('node:os')).cpus().length))]);
  check('host build', compiled);
  if (compiled) {
    const junit = 'test-results/ctest.xml';
    rmSync(junit, { force: true });
    const ok = run('ctest', ['--test-dir', 'host/build', '--output-on-failure', '--output-junit', `${process.cwd()}/${junit}`]);
    const xml = existsSync(junit) ? readFileSync(junit, 'utf8') : '';
    const tag = /<testsuite\b[^>]*>/.exec(xml)?.[0] ?? '';
    const attr = (k) => Number(new RegExp(`\\b${k}="(\\d+)"`).exec(tag)?.[1] ?? NaN);
    const tests = attr('tests');
    const failures = attr('failures') + (attr('errors') || 0);
    if (Number.isFinite(tests) && Number.isFinite(failures)) {
      results.push({ name: 'ctest', passed: tests - failures, failed: failures + (ok || failures > 0 ? 0 : 1) });
    } else check('ctest', ok);
    if (existsSync('vitest.host.config.ts')) vitestSuite('host-e2e', ['-c', 'vitest.host.config.ts']);
  }
}

console.log('\n== totals');
for (const r of results) console.log(`  ${r.name}: ${r.passed} passed, ${r.failed} failed`);
const passed = results.reduce((n, r) => n + r.passed, 0);
const failed = results.reduce((n, r) => n + r.failed, 0);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);

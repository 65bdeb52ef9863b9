// How each runner's report becomes a line of the totals of `make test`. A test
// that passed only on a retry is a failure, and a runner that failed without
// naming a failed test counts one, so "N passed, N failed" never hides a fault.

const orOne = (failed, exitedOk) => failed + (exitedOk || failed > 0 ? 0 : 1);

/** Playwright's JSON `stats`: its flaky tests passed only on a retry. */
export function playwrightTotals(stats, exitedOk) {
  return { passed: stats.expected, failed: orOne(stats.unexpected + stats.flaky, exitedOk) };
}

/** Vitest's JSON report, with the names of the tests that passed only on a retry. */
export function vitestTotals(report, retried, exitedOk) {
  return { passed: report.numPassedTests - retried.length, failed: orOne(report.numFailedTests + retried.length, exitedOk) };
}

/** CTest's JUnit file (the first <testsuite>); null when it cannot be read. */
export function ctestTotals(xml, exitedOk) {
  const tag = /<testsuite\b[^>]*>/.exec(xml)?.[0] ?? '';
  const attr = (k) => Number(new RegExp(`\\b${k}="(\\d+)"`).exec(tag)?.[1] ?? NaN);
  const tests = attr('tests');
  const failures = attr('failures') + (attr('errors') || 0);
  if (!Number.isFinite(tests) || !Number.isFinite(failures)) return null;
  return { passed: tests - failures, failed: orOne(failures, exitedOk) };
}

/** A suite of one check: it passed or it did not. */
export function checkTotals(ok) {
  return { passed: ok ? 1 : 0, failed: ok ? 0 : 1 };
}

/** The closing line. */
export function totalsLine(results) {
  const passed = results.reduce((n, r) => n + r.passed, 0);
  const failed = results.reduce((n, r) => n + r.failed, 0);
  return `${passed} passed, ${failed} failed`;
}

/** A duration as minutes and seconds, for the wall time of the run. */
export function wallTime(ms) {
  const s = Math.round(ms / 1000);
  return `${Math.floor(s / 60)} m ${String(s % 60).padStart(2, '0')} s`;
}

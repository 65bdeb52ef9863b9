import { describe, expect, it } from 'vitest';
// @ts-expect-error plain JavaScript module without types
import { checkTotals, ctestTotals, playwrightTotals, totalsLine, vitestTotals, wallTime } from './testTotals.mjs';

describe('the totals of make test', () => {
  it.each([
    ['all pass', { expected: 10, unexpected: 0, flaky: 0, skipped: 0 }, true, { passed: 10, failed: 0 }],
    ['a flaky test is a failure', { expected: 9, unexpected: 0, flaky: 1, skipped: 0 }, true, { passed: 9, failed: 1 }],
    ['failures and flaky ones add up', { expected: 7, unexpected: 2, flaky: 1, skipped: 0 }, false, { passed: 7, failed: 3 }],
    ['a failed run without a failed test counts one', { expected: 10, unexpected: 0, flaky: 0, skipped: 0 }, false, { passed: 10, failed: 1 }],
  ])('Playwright: %s', (_name, stats, ok, totals) => {
    expect(playwrightTotals(stats, ok)).toEqual(totals);
  });

  it.each([
    ['all pass', 12, 0, [], true, { passed: 12, failed: 0 }],
    ['a pass on retry is a failure', 12, 0, ['a > b'], true, { passed: 11, failed: 1 }],
    ['failures and retried passes add up', 10, 2, ['x', 'y'], false, { passed: 8, failed: 4 }],
    ['an error outside any test counts one', 12, 0, [], false, { passed: 12, failed: 1 }],
  ])('Vitest: %s', (_name, numPassedTests, numFailedTests, retried, ok, totals) => {
    expect(vitestTotals({ numPassedTests, numFailedTests }, retried, ok)).toEqual(totals);
  });

  it.each([
    ['<testsuites><testsuite name="x" tests="36" failures="0" errors="0" time="1">', true, { passed: 36, failed: 0 }],
    ['<testsuite tests="36" failures="1" errors="1">', false, { passed: 34, failed: 2 }],
    ['<testsuite tests="5" failures="0">', false, { passed: 5, failed: 1 }],
    ['', true, null],
  ])('CTest: %s', (xml, ok, totals) => {
    expect(ctestTotals(xml, ok)).toEqual(totals);
  });

  it('ends with one line of passes and failures, after the wall time', () => {
    expect(totalsLine([checkTotals(true), checkTotals(false), { passed: 40, failed: 0 }])).toBe('41 passed, 1 failed');
    expect([wallTime(195_400), wallTime(59_600), wallTime(0)]).toEqual(['3 m 15 s', '1 m 00 s', '0 m 00 s']);
  });
});

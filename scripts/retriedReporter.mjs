// A Vitest reporter that lists the tests that passed only on a retry, so the
// totals of `make test` can count them as failed (a pass on retry is a failure).
// It writes a JSON list of full names to the file named by TESK_RETRIED_OUT.
import { writeFileSync } from 'node:fs';

export default class RetriedReporter {
  retried = [];

  onTestCaseResult(testCase) {
    const diagnostic = testCase.diagnostic();
    if (testCase.result().state === 'passed' && (diagnostic?.retryCount ?? 0) > 0) this.retried.push(testCase.fullName);
  }

  onTestRunEnd() {
    const out = process.env.TESK_RETRIED_OUT;
    if (out) writeFileSync(out, JSON.stringify(this.retried));
  }
}

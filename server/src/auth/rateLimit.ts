/**
 * Counts costly attempts per key (failed log-ins per address and account,
 * sign-ups per address) in a sliding window; a key over the limit is refused
 * until its oldest attempt ages out.
 */
export class FailureLimiter {
  private readonly failures = new Map<string, number[]>();

  constructor(
    readonly limit = 10,
    readonly windowMs = 15 * 60_000,
    private readonly now: () => number = Date.now,
  ) {}

  private recent(key: string): number[] {
    const since = this.now() - this.windowMs;
    const kept = (this.failures.get(key) ?? []).filter((t) => t > since);
    if (kept.length) this.failures.set(key, kept);
    else this.failures.delete(key);
    return kept;
  }

  /** Whether any of the keys has reached the limit. */
  blocked(...keys: string[]): boolean {
    return keys.some((key) => this.recent(key).length >= this.limit);
  }

  fail(...keys: string[]): void {
    for (const key of keys) this.failures.set(key, [...this.recent(key), this.now()]);
    // Keeps the table from growing without bound under a spray of addresses.
    if (this.failures.size > 50_000) for (const key of [...this.failures.keys()].slice(0, 10_000)) this.recent(key);
  }

  clear(key: string): void {
    this.failures.delete(key);
  }
}

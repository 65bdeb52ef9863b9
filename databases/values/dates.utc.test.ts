process.env.TZ = 'UTC';
import { expect, it } from 'vitest';
import { describeDateCases } from './dates.cases';

it('runs in UTC', () => {
  expect(new Date(2026, 2, 29, 12).getTimezoneOffset()).toBe(0);
  expect(new Date(2026, 6, 1, 12).getTimezoneOffset()).toBe(0);
});

describeDateCases();

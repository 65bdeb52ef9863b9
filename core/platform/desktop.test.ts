import { expect, it } from 'vitest';
import { inDesktopApp } from './desktop';

it.each([
  [{ teskHost: { platform: 'linux', version: '0.2.0' } }, true],
  [{ teskHost: null }, false],
  [{ teskHost: 'linux' }, false],
  [{ teskHost: {} }, false],
  [{}, false],
  [undefined, false],
])('inDesktopApp(%o) is %s', (scope, expected) => {
  expect(inDesktopApp(scope)).toBe(expected);
});

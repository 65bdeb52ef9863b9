import { expect, it } from 'vitest';
import { firstStage, pressKeyAction, stageTiming } from './introStages';

it.each([
  [{ sound: false, soundRunning: false, reducedMotion: false }, 'dark'],
  [{ sound: false, soundRunning: false, reducedMotion: true }, 'simple'],
  [{ sound: true, soundRunning: true, reducedMotion: false }, 'dark'],
  [{ sound: true, soundRunning: true, reducedMotion: true }, 'simple'],
  [{ sound: true, soundRunning: false, reducedMotion: false }, 'press'],
  [{ sound: true, soundRunning: false, reducedMotion: true }, 'press'],
] as const)('stage after start for %j is %s', (opts, want) => {
  expect(firstStage(opts)).toBe(want);
});

it('reduced motion plays 1400 ms without a fade; the full stage 4600 ms with 700 ms', () => {
  expect(stageTiming('simple')).toEqual({ playMs: 1400, fadeMs: 0 });
  expect(stageTiming('dark')).toEqual({ playMs: 4600, fadeMs: 700 });
});

it.each([
  ['Escape', false, false, 'skip'],
  ['Enter', false, true, 'start'],
  ['a', false, true, 'start'],
  [' ', false, true, 'start'],
  ['a', true, true, null],
  ['a', false, false, null],
  ['Shift', false, true, null],
  ['Control', false, true, null],
  ['Meta', false, true, null],
  ['CapsLock', false, true, null],
  ['Fn', false, true, null],
  ['Tab', false, true, null],
] as const)('in the press stage %j (repeat %s, gesture %s) does %s', (key, repeat, gesture, want) => {
  expect(pressKeyAction({ key, repeat, gesture })).toBe(want);
});

import { expect, it } from 'vitest';
import { animationState, ANIMATION_SWITCH_TITLES, breathingOn, breathOf, SystemMotion } from './motion';

it.each([
  [true, false, 'on', 'Pause the living animation'],
  [false, false, 'paused', 'Play the living animation'],
  [true, true, 'reduced', 'Animation is off because your system asks for reduced motion'],
  [false, true, 'reduced', 'Animation is off because your system asks for reduced motion'],
] as const)('animation pref %s with reduced motion %s is %s', (pref, reduced, state, title) => {
  expect(animationState(pref, reduced)).toBe(state);
  expect(ANIMATION_SWITCH_TITLES[animationState(pref, reduced)]).toBe(title);
});

it.each([
  ['on', true, 300, true],
  ['on', true, 301, false],
  ['on', false, 10, false],
  ['paused', true, 10, false],
  ['reduced', true, 10, false],
] as const)('breathing with the animation %s, canvas shown %s and %i ideas: %s', (state, shown, ideas, on) => {
  expect(breathingOn(state, shown, ideas)).toBe(on);
});

it('gives each card its own breathing clock within 4.2..6 s, started up to 5.4 s in', () => {
  const clocks = ['a', 'b', 'idea-1', 'idea-2', 'xYz0123456'].map(breathOf);
  for (const { period, delay } of clocks) {
    expect(period).toBeGreaterThanOrEqual(4.2);
    expect(period).toBeLessThanOrEqual(6);
    expect(delay).toBeLessThanOrEqual(0);
    expect(delay).toBeGreaterThanOrEqual(-5.4);
    // Period and phase come from one hash: the later the phase, the longer the period.
    expect(delay).toBeCloseTo(-((period - 4.2) / 0.9) * 2.7, 9);
  }
  expect(new Set(clocks.map((c) => c.period)).size).toBe(clocks.length);
  expect(breathOf('a')).toEqual(breathOf('a'));
});

it('follows the system setting as it changes', () => {
  let matches = false;
  let change: (() => void) | null = null;
  const motion = new SystemMotion({
    get matches() {
      return matches;
    },
    addEventListener: (_: string, l: () => void) => void (change = l),
  } as never);
  let heard = 0;
  motion.subscribe(() => heard++);
  expect(motion.reduced).toBe(false);
  matches = true;
  change!();
  expect(motion.reduced).toBe(true);
  expect(heard).toBe(1);
  expect(new SystemMotion(null).reduced).toBe(false);
});

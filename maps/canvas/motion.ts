import { Listenable } from '../../core/shared/listenable';
import { seedOf } from './curves';

// Motion on the canvas: the living animation (breathing, impulses) runs when the
// map preference asks for it and the system does not ask for reduced motion;
// with reduced motion cards jump instead of gliding and nothing flings.

/** Whether the system asks for reduced motion, followed as it changes. */
export class SystemMotion extends Listenable {
  constructor(private readonly query: Pick<MediaQueryList, 'matches' | 'addEventListener'> | null) {
    super();
    query?.addEventListener('change', () => this.emit());
  }

  get reduced(): boolean {
    return this.query?.matches ?? false;
  }
}

/** The window's one view of the system's reduced-motion setting. */
export const systemMotion = new SystemMotion(typeof matchMedia === 'function' ? matchMedia('(prefers-reduced-motion: reduce)') : null);

/** The living animation: running, paused by the user, or off for the system. */
export type AnimationState = 'on' | 'paused' | 'reduced';

export function animationState(animationPref: boolean, reducedMotion: boolean): AnimationState {
  if (reducedMotion) return 'reduced';
  return animationPref ? 'on' : 'paused';
}

/** The toolbar switch's tooltip for each state. */
export const ANIMATION_SWITCH_TITLES: Readonly<Record<AnimationState, string>> = {
  on: 'Pause the living animation',
  paused: 'Play the living animation',
  reduced: 'Animation is off because your system asks for reduced motion',
};

/** Breathing stops on maps with more ideas than this. */
export const BREATHING_MAX_IDEAS = 300;

/** Whether cards breathe: the animation is on, the canvas is shown and the map is small enough. */
export function breathingOn(state: AnimationState, canvasShown: boolean, visibleIdeas: number): boolean {
  return state === 'on' && canvasShown && visibleIdeas <= BREATHING_MAX_IDEAS;
}

/**
 * Each card breathes on its own clock, from the hash of its id, so neighbours
 * never pulse together: period 4.2 to 6 s, started up to 5.4 s into its cycle.
 */
export function breathOf(id: string): { period: number; delay: number } {
  const h = seedOf(id);
  return { period: 4.2 + (h + 1) * 0.9, delay: -(h + 1) * 2.7 };
}

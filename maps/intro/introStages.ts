// The intro's stages and which keys count as asking for it to start.

export type IntroStage = 'start' | 'press' | 'dark' | 'simple';

/** The stage shown after "start": the press stage when sound is wanted but could not start by itself. */
export function firstStage(opts: { sound: boolean; soundRunning: boolean; reducedMotion: boolean }): IntroStage {
  if (opts.sound && !opts.soundRunning) return 'press';
  return visualStage(opts.reducedMotion);
}

export function visualStage(reducedMotion: boolean): IntroStage {
  return reducedMotion ? 'simple' : 'dark';
}

/** How long a visual stage plays before ending, and the fade it ends with. */
export function stageTiming(stage: IntroStage): { playMs: number; fadeMs: number } {
  return stage === 'simple' ? { playMs: 1400, fadeMs: 0 } : { playMs: 4600, fadeMs: 700 };
}

/** A skip fades for 300 ms. */
export const SKIP_FADE_MS = 300;

const IGNORED = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'CapsLock', 'Fn', 'FnLock', 'Tab', 'NumLock', 'ScrollLock', 'Hyper', 'Super', 'Symbol', 'SymbolLock']);

export interface PressKey {
  readonly key: string;
  readonly repeat: boolean;
  /** A live user gesture backs the key (the platform's user activation). */
  readonly gesture: boolean;
}

/** In the press stage: "skip" for Escape, "start" for any other real key, null for keys that are ignored. */
export function pressKeyAction(e: PressKey): 'skip' | 'start' | null {
  if (e.key === 'Escape') return 'skip';
  if (e.repeat || !e.gesture || IGNORED.has(e.key)) return null;
  return 'start';
}

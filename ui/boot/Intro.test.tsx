// @vitest-environment happy-dom
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Intro } from './Intro';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

/** Enough of Web Audio for the intro's graph: every node connects, every parameter takes ramps. */
class FakeAudioContext {
  static made: FakeAudioContext[] = [];
  state: AudioContextState = 'suspended';
  currentTime = 0;
  sampleRate = 8000;
  destination = {};
  closed = false;
  constructor() {
    FakeAudioContext.made.push(this);
  }
  private node() {
    const param = () => ({ value: 0, setValueAtTime() {}, linearRampToValueAtTime() {}, exponentialRampToValueAtTime() {}, cancelScheduledValues() {} });
    return { gain: param(), frequency: param(), detune: param(), Q: param(), threshold: param(), ratio: param(), connect: (n: unknown) => n, start() {}, stop() {} };
  }
  createGain = () => this.node();
  createDynamicsCompressor = () => this.node();
  createConvolver = () => this.node();
  createBiquadFilter = () => this.node();
  createOscillator = () => this.node();
  createBuffer = (channels: number, length: number) => ({ getChannelData: () => new Float32Array(length), numberOfChannels: channels });
  resume() {
    this.state = 'running';
    return Promise.resolve();
  }
  close() {
    this.closed = true;
    return Promise.resolve();
  }
}

let root: Root | null = null;
let reduced = false;
beforeEach(() => {
  vi.useFakeTimers();
  vi.stubGlobal('matchMedia', (query: string) => ({ matches: reduced && query.includes('reduce') }));
  vi.stubGlobal('AudioContext', FakeAudioContext);
  FakeAudioContext.made = [];
});
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = '';
  vi.useRealTimers();
  vi.unstubAllGlobals();
  reduced = false;
});

async function show(sound: boolean) {
  const onDone = vi.fn();
  const host = document.createElement('div');
  document.body.append(host);
  root = createRoot(host);
  await act(async () => {
    root!.render(<Intro sound={sound} onDone={onDone} />);
    await Promise.resolve();
  });
  return { onDone, dialog: () => document.querySelector<HTMLElement>('[role="dialog"]')! };
}

const advance = (ms: number) => act(() => void vi.advanceTimersByTime(ms));
const key = (k: string, init: KeyboardEventInit = {}) => act(() => void window.dispatchEvent(new KeyboardEvent('keydown', { key: k, bubbles: true, ...init })));

describe('the intro without sound', () => {
  it.each([
    // stage, reduced motion, time it plays, fade
    ['dark', false, 4600, 700],
    ['simple', true, 1400, 0],
  ] as const)('the %s stage hands over after its time and fade, once', async (stage, motion, playMs, fadeMs) => {
    reduced = motion;
    const { onDone, dialog } = await show(false);
    expect(dialog().getAttribute('aria-label')).toBe('Tesk is starting');
    expect(dialog().className).toContain(`intro-${stage}`);
    expect(dialog().textContent).toContain('TESK · NEURAL SYSTEM v1.0');
    advance(playMs + fadeMs - 1);
    expect(onDone).not.toHaveBeenCalled();
    advance(1);
    expect(onDone).toHaveBeenCalledTimes(1);
    advance(10_000);
    expect(onDone).toHaveBeenCalledTimes(1);
  });

  it('any key or click skips with a 300 ms fade, and only the first one counts', async () => {
    const { onDone, dialog } = await show(false);
    key('x');
    act(() => dialog().click());
    key('y');
    advance(299);
    expect(onDone).not.toHaveBeenCalled();
    expect(dialog().className).toContain('intro-ending');
    advance(1);
    expect(onDone).toHaveBeenCalledTimes(1);
    advance(10_000);
    expect(onDone).toHaveBeenCalledTimes(1);
  });
});

describe('the intro with sound outside the desktop app', () => {
  it('waits in the press stage, ignoring modifiers and repeats; Escape skips', async () => {
    const { onDone, dialog } = await show(true);
    expect(dialog().textContent).toContain('PRESS ANY KEY');
    expect(dialog().textContent).toContain('or click to start');
    key('Shift');
    key('Tab');
    key('a', { repeat: true });
    advance(10_000);
    expect(dialog().textContent).toContain('PRESS ANY KEY');
    expect(onDone).not.toHaveBeenCalled();
    key('Escape');
    advance(300);
    expect(onDone).toHaveBeenCalledTimes(1);
    // The sound fades for at least 400 ms, then its context is closed.
    advance(460);
    expect(FakeAudioContext.made[0].closed).toBe(true);
  });

  it('a key without a live user gesture is ignored; a real one starts the sound and the visual stage', async () => {
    const { onDone, dialog } = await show(true);
    key('Enter');
    expect(dialog().className).toContain('intro-press');
    Object.defineProperty(navigator, 'userActivation', { value: { isActive: true }, configurable: true });
    await act(async () => {
      window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
      await Promise.resolve();
    });
    expect(dialog().className).toContain('intro-dark');
    expect(FakeAudioContext.made[0].state).toBe('running');
    advance(5300);
    expect(onDone).toHaveBeenCalledTimes(1);
    Reflect.deleteProperty(navigator, 'userActivation');
  });

  it('"Skip intro" hands over without starting the visual stage', async () => {
    const { onDone, dialog } = await show(true);
    const skip = [...dialog().querySelectorAll('button')].find((b) => b.textContent === 'Skip intro')!;
    act(() => skip.click());
    expect(dialog().className).toContain('intro-press');
    advance(300);
    expect(onDone).toHaveBeenCalledTimes(1);
  });
});

// The intro's sound: a drone that opens into a chord and a bell, built on Web Audio.

export interface IntroSound {
  readonly context: AudioContext;
  /** Plays the drone from now. */
  play(): void;
  /** Ramps the master to silence over the given time, then closes the context. */
  fadeOut(ms: number): void;
}

type ContextMaker = () => AudioContext;

// Throws where the platform has no Web Audio, which means a silent intro.
const defaultMaker: ContextMaker = () => new AudioContext();

/** A stereo impulse of white noise shaped by (1 − t/length)^2.6. */
function impulse(ctx: AudioContext, seconds: number): AudioBuffer {
  const length = Math.max(1, Math.floor(ctx.sampleRate * seconds));
  const buffer = ctx.createBuffer(2, length, ctx.sampleRate);
  for (let c = 0; c < 2; c++) {
    const data = buffer.getChannelData(c);
    for (let i = 0; i < length; i++) data[i] = (Math.random() * 2 - 1) * (1 - i / length) ** 2.6;
  }
  return buffer;
}

/** Makes the audio graph; null when the platform has no audio or the context cannot be made. */
export function createIntroSound(make: ContextMaker = defaultMaker): IntroSound | null {
  let ctx: AudioContext;
  try {
    ctx = make();
  } catch {
    return null;
  }
  const master = ctx.createGain();
  const compressor = ctx.createDynamicsCompressor();
  compressor.threshold.value = -16;
  compressor.ratio.value = 4;
  master.connect(compressor).connect(ctx.destination);
  const bus = ctx.createGain();
  bus.connect(master);
  const reverb = ctx.createConvolver();
  reverb.buffer = impulse(ctx, 3.2);
  const wet = ctx.createGain();
  wet.gain.value = 0.42;
  bus.connect(reverb).connect(wet).connect(master);

  const voice = (type: OscillatorType, freq: number, start: number, peak: number, attack: number, decay: number, detune = 0) => {
    const osc = ctx.createOscillator();
    osc.type = type;
    osc.frequency.value = freq;
    osc.detune.value = detune;
    const gain = ctx.createGain();
    gain.gain.setValueAtTime(0, start);
    gain.gain.linearRampToValueAtTime(peak, start + attack);
    gain.gain.exponentialRampToValueAtTime(0.0001, start + attack + decay);
    osc.connect(gain).connect(bus);
    osc.start(start);
    osc.stop(start + attack + decay + 0.05);
  };

  const drone = (t: number) => {
    const filter = ctx.createBiquadFilter();
    filter.type = 'lowpass';
    filter.Q.value = 5;
    filter.frequency.setValueAtTime(110, t);
    filter.frequency.exponentialRampToValueAtTime(1500, t + 2.6);
    filter.frequency.exponentialRampToValueAtTime(420, t + 4.4);
    const swell = ctx.createGain();
    swell.gain.setValueAtTime(0, t);
    swell.gain.linearRampToValueAtTime(1, t + 2.4);
    swell.gain.setValueAtTime(1, t + 3.2);
    swell.gain.linearRampToValueAtTime(0, t + 4.6);
    filter.connect(swell).connect(bus);
    for (const [freq, level, detune] of [
      [55, 0.06, -7],
      [55, 0.06, 7],
      [110, 0.04, -4],
      [82.41, 0.035, 3],
    ] as const) {
      const osc = ctx.createOscillator();
      osc.type = 'sawtooth';
      osc.frequency.value = freq;
      osc.detune.value = detune;
      const gain = ctx.createGain();
      gain.gain.value = level;
      osc.connect(gain).connect(filter);
      osc.start(t);
      osc.stop(t + 4.7);
    }
    voice('sine', 55, t, 0.09, 2.2, 2.4);
    for (const [freq, peak] of [
      [220, 0.03],
      [277.18, 0.022],
      [329.63, 0.022],
      [440, 0.016],
    ] as const) {
      voice('triangle', freq, t + 2.6, peak, 0.45, 1.6);
      voice('sine', freq * 2, t + 2.65, peak * 0.35, 0.5, 1.4);
    }
    for (const [ratio, amplitude, length] of [
      [1, 1, 2.8],
      [2.01, 0.42, 1.7],
      [3.02, 0.16, 1],
      [4.21, 0.1, 0.6],
    ] as const) {
      voice('sine', 880 * ratio, t + 2.7, 0.03 * amplitude, 0.006, 0.9 * length);
    }
  };

  let closed = false;
  return {
    context: ctx,
    play() {
      const t = ctx.currentTime;
      master.gain.setValueAtTime(0, t);
      master.gain.linearRampToValueAtTime(0.5, t + 0.08);
      drone(t);
    },
    fadeOut(ms) {
      if (closed) return;
      closed = true;
      const t = ctx.currentTime;
      master.gain.cancelScheduledValues(t);
      master.gain.setValueAtTime(master.gain.value, t);
      master.gain.linearRampToValueAtTime(0, t + ms / 1000);
      setTimeout(() => void ctx.close().catch(() => undefined), ms + 60);
    },
  };
}

/** Resolves true when the context is running, waiting for it to start for at most the given time. */
export async function soundStarts(ctx: AudioContext, waitMs = 300): Promise<boolean> {
  if (ctx.state === 'running') return true;
  const resumed = ctx.resume().then(
    () => true,
    () => false,
  );
  const timeout = new Promise<boolean>((resolve) => setTimeout(() => resolve(false), waitMs));
  await Promise.race([resumed, timeout]);
  return (ctx.state as AudioContextState) === 'running';
}

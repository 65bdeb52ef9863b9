import { useCallback, useEffect, useRef, useState } from 'react';
import { inDesktopApp } from '../../core/platform/desktop';
import { createIntroSound, soundStarts, type IntroSound } from '../../maps/intro/introSound';
import { firstStage, pressKeyAction, SKIP_FADE_MS, stageTiming, visualStage, type IntroStage } from '../../maps/intro/introStages';
import '../../maps/intro/intro.css';

interface IntroProps {
  /** The "Intro sound" preference. */
  sound: boolean;
  /** Called once, after the intro's fade: the application takes over. */
  onDone: () => void;
}

const reducedMotion = () => typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches;

const liveGesture = (e: Event) => {
  const activation = (navigator as Navigator & { userActivation?: { isActive: boolean } }).userActivation;
  return activation ? activation.isActive : e.isTrusted;
};

/** The start-up intro: a full-window dialog that plays once, then hands over to the app. Any key or click skips it. */
export function Intro({ sound, onDone }: IntroProps) {
  const [stage, setStage] = useState<IntroStage>('start');
  const [fade, setFade] = useState<number | null>(null);
  const audio = useRef<IntroSound | null>(null);
  const ended = useRef(false);
  const timers = useRef<number[]>([]);
  const stageRef = useRef(stage);
  stageRef.current = stage;
  const doneRef = useRef(onDone);
  doneRef.current = onDone;

  const end = useCallback((fadeMs: number) => {
    if (ended.current) return;
    ended.current = true;
    timers.current.forEach((t) => clearTimeout(t));
    timers.current = [];
    audio.current?.fadeOut(Math.max(fadeMs, 400));
    if (fadeMs === 0) return doneRef.current();
    setFade(fadeMs);
    timers.current.push(window.setTimeout(() => doneRef.current(), fadeMs));
  }, []);

  const play = useCallback(
    (withSound: boolean) => {
      if (ended.current) return;
      const visual = visualStage(reducedMotion());
      if (withSound) audio.current?.play();
      setStage(visual);
      const { playMs, fadeMs } = stageTiming(visual);
      timers.current.push(window.setTimeout(() => end(fadeMs), playMs));
    },
    [end],
  );

  useEffect(() => {
    let cancelled = false;
    void (async () => {
      if (!sound) return play(false);
      audio.current = createIntroSound();
      // No audio at all means a silent intro.
      if (!audio.current) return play(false);
      // A page outside the desktop app needs a key or click before it may sound.
      const running = inDesktopApp() ? await soundStarts(audio.current.context) : false;
      if (cancelled || ended.current) return;
      if (firstStage({ sound: true, soundRunning: running, reducedMotion: reducedMotion() }) === 'press') setStage('press');
      else play(true);
    })();
    return () => {
      cancelled = true;
    };
  }, [sound, play]);

  // Stops the timers and the sound if the intro is taken down early.
  useEffect(
    () => () => {
      timers.current.forEach((t) => clearTimeout(t));
      audio.current?.fadeOut(0);
    },
    [],
  );

  const startFromPress = useCallback(() => {
    const ctx = audio.current?.context;
    // Resuming inside the gesture is what lets the sound start.
    if (ctx && ctx.state !== 'running') void ctx.resume().catch(() => undefined);
    play(!!ctx);
  }, [play]);

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      e.preventDefault();
      e.stopPropagation();
      if (stageRef.current !== 'press') return end(SKIP_FADE_MS);
      const action = pressKeyAction({ key: e.key, repeat: e.repeat, gesture: liveGesture(e) });
      if (action === 'skip') end(SKIP_FADE_MS);
      else if (action === 'start') startFromPress();
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, [end, startFromPress]);

  const onClick = (e: React.MouseEvent) => {
    if (stage !== 'press') return end(SKIP_FADE_MS);
    if (liveGesture(e.nativeEvent)) startFromPress();
  };

  const skip = (e: React.MouseEvent) => {
    e.stopPropagation();
    end(SKIP_FADE_MS);
  };

  return (
    <div
      role="dialog"
      aria-modal="true"
      aria-label="Tesk is starting"
      className={`intro intro-${stage}${fade !== null ? ' intro-ending' : ''}`}
      style={fade !== null ? { transitionDuration: `${fade}ms` } : undefined}
      onClick={onClick}
    >
      {stage === 'press' && (
        <div className="intro-press">
          <p className="intro-press-key">PRESS ANY KEY</p>
          <p className="intro-press-note">or click to start</p>
        </div>
      )}
      {(stage === 'dark' || stage === 'simple') && (
        <div className="intro-stage">
          <div className="intro-tile" aria-hidden="true">
            <span className="intro-layer intro-layer-back" />
            <span className="intro-layer intro-layer-mid" />
            <img className="intro-mark" src="/logo.svg" alt="" />
            <span className="intro-sweep" />
          </div>
          <h1 className="intro-title">TESK</h1>
          <p className="intro-line">TESK · NEURAL SYSTEM v1.0</p>
        </div>
      )}
      {stage !== 'start' && (
        <button type="button" className="intro-skip" onClick={skip}>
          {stage === 'press' ? 'Skip intro' : 'Skip'}
        </button>
      )}
    </div>
  );
}

import { prefs, type Prefs } from '../../core/prefs/prefs';
import { useStore } from '../../core/react/useStore';

/** The device's preferences, redrawn on every change. */
export function usePrefs(): Prefs {
  return useStore(prefs, (p) => p.get());
}

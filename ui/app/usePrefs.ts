import { prefs, type Prefs } from '../../core/prefs/prefs';
import { useSnapshot } from '../common/useStore';

const subscribe = (l: () => void) => prefs.subscribe(l);
const get = () => prefs.get();

/** The device's preferences, redrawn on every change. */
export function usePrefs(): Prefs {
  return useSnapshot(subscribe, get);
}

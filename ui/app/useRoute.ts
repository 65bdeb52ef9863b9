import { currentRoute, subscribeRoute, type Route } from '../../core/prefs/routes';
import { useSnapshot } from '../../core/react/useStore';

const subscribe = (l: () => void) => subscribeRoute(l);
const get = () => currentRoute();

/** The route of the window's address, redrawn on every fragment change. */
export function useRoute(): Route {
  return useSnapshot(subscribe, get);
}

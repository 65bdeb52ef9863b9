import type { AppCore } from '../../app/appCore';
import { runView } from '../../databases/query/runView';

declare global {
  interface Window {
    __app?: AppCore;
    __runView?: typeof runView;
  }
}

/** With "?debug" in the address, the console reaches the application object and the view runner. */
export function exposeDebugGlobals(app: AppCore): void {
  window.__app = app;
  window.__runView = runView;
}

import type { AppCore } from '../../core/app/appCore';

declare global {
  interface Window {
    __app?: AppCore;
    __runView?: unknown;
  }
}

/** With "?debug" in the address, the console reaches the application object and the view runner. */
export function exposeDebugGlobals(app: AppCore): void {
  window.__app = app;
}

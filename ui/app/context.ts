import { createContext, useContext } from 'react';
import type { AppCore } from '../../app/appCore';

/** The one application object of the window, shared by every view. */
export const AppContext = createContext<AppCore | null>(null);

/** The application object; views below the shell always have one. */
export function useApp(): AppCore {
  const app = useContext(AppContext);
  if (!app) throw new Error('The workspace is not open yet');
  return app;
}

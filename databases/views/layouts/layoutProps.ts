// The props every layout takes, apart from the layout table so layouts need not import it.
import type { ViewContext } from '../context';

/** Props of every layout. */
export interface LayoutProps {
  readonly ctx: ViewContext;
}

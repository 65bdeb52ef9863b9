// Effects a database store may cause outside the workspace document. All optional,
// so tests and tools can run the store with none of them.
import type { Person } from './types';

export interface StoreEffects {
  /** Shows a message to the user. */
  toast?(message: string): void;
  /** Sends a webhook; the promise fails when the call fails. */
  webhook?(url: string, payload: unknown): Promise<void>;
  /** Opens a link in a new window with no opener. */
  openUrl?(url: string): void;
  /** Copies one page's block content into another page. */
  copyContent?(fromPageId: string, toPageId: string): Promise<void> | void;
  /** The name of a person id, or nothing when it is unknown. */
  person?(id: string): Person | null | undefined;
  /** The link that opens a page. */
  pageUrl?(pageId: string): string;
}

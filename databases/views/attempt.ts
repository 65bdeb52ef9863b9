import { toast } from '../../core/shared/toast';

/** Runs a user's command; a refusal from the store becomes a toast with its message instead of an uncaught error. */
export function attempt(fn: () => void): void {
  try {
    fn();
  } catch (error) {
    toast(error instanceof Error ? error.message : String(error));
  }
}

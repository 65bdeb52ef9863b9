import { toast } from '../../../../core/shared/toast';

/** Runs a store operation; a refusal shows its message as a toast instead of escaping the handler. */
export function attempt(fn: () => void): void {
  try {
    fn();
  } catch (e) {
    toast(e instanceof Error && e.message ? e.message : 'Something went wrong');
  }
}

import { toast } from '../../core/shared/toast';

/** Copies text and says so, or says the clipboard could not be reached. */
export async function copyText(text: string, done: string): Promise<void> {
  try {
    await navigator.clipboard.writeText(text);
    toast(done);
  } catch {
    toast("Couldn't access the clipboard");
  }
}

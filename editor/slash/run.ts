import type { EditorContext } from '../context';
import { SLASH_ITEMS } from './catalogue';

/** Runs a slash item from outside the menu (a key), without a typed range. */
export function runSlashItemById(ctx: EditorContext, id: string): boolean {
  const item = SLASH_ITEMS.find((i) => i.id === id);
  if (!item || (item.available && !item.available(ctx.host))) return false;
  return item.run(ctx, null);
}

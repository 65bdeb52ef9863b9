import type { Plugin } from 'prosemirror-state';
import type { EditorContext } from '../context';
import { dateEditingPlugin } from './dateEditing';
import { mentionPlugin } from './trigger';

/** The plugins behind the mention menus and the date editor. */
export function mentionPlugins(ctx: () => EditorContext): Plugin[] {
  return [mentionPlugin(ctx), dateEditingPlugin()];
}

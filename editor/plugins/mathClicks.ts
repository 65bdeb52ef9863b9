import { Plugin, PluginKey } from 'prosemirror-state';
import type { EditorContext } from '../context';

export const mathClicksKey = new PluginKey('mathClicks');

/** A click on an equation asks for its editor. */
export function mathClicks(ctx: () => EditorContext): Plugin {
  return new Plugin({
    key: mathClicksKey,
    props: {
      handleClickOn: (view, _pos, node, nodePos, _event, direct) => {
        if (!direct || !view.editable) return false;
        if (node.type.name !== 'blockMath' && node.type.name !== 'inlineMath') return false;
        ctx().events.send({ type: 'editMath', pos: nodePos, inline: node.type.name === 'inlineMath' });
        return false;
      },
    },
  });
}

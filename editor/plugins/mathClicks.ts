import { NodeSelection, Plugin, PluginKey } from 'prosemirror-state';
import type { EditorContext } from '../context';

export const mathClicksKey = new PluginKey('mathClicks');

/** A click on an equation, or Enter on a selected one, asks for its editor. */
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
      handleKeyDown: (view, event) => {
        const sel = view.state.selection;
        if (event.key !== 'Enter' || !view.editable || !(sel instanceof NodeSelection)) return false;
        const name = sel.node.type.name;
        if (name !== 'blockMath' && name !== 'inlineMath') return false;
        ctx().events.send({ type: 'editMath', pos: sel.from, inline: name === 'inlineMath' });
        return true;
      },
    },
  });
}

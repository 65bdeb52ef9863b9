import { Plugin, PluginKey } from 'prosemirror-state';
import { Decoration, DecorationSet } from 'prosemirror-view';

export const placeholderKey = new PluginKey<boolean>('placeholder');

/** The hint shown in the empty block that holds the cursor. */
export function placeholderText(typeName: string, level: unknown, fallback: string | undefined): string | null {
  if (typeName === 'codeBlock') return null;
  if (typeName === 'heading') return `Heading ${[1, 2, 3].includes(level as number) ? level : 1}`;
  if (typeName === 'detailsSummary') return 'Toggle';
  return fallback || "Type '/' for commands";
}

/** Placeholders in the empty text block holding the cursor, only while the editor has focus. */
export function placeholderPlugin(fallback?: string): Plugin<boolean> {
  return new Plugin<boolean>({
    key: placeholderKey,
    state: {
      init: () => false,
      apply: (tr, focused) => {
        const meta = tr.getMeta(placeholderKey) as boolean | undefined;
        return meta === undefined ? focused : meta;
      },
    },
    props: {
      handleDOMEvents: {
        focus: (view) => {
          view.dispatch(view.state.tr.setMeta(placeholderKey, true).setMeta('addToHistory', false));
          return false;
        },
        blur: (view) => {
          view.dispatch(view.state.tr.setMeta(placeholderKey, false).setMeta('addToHistory', false));
          return false;
        },
      },
      decorations: (state) => {
        if (!placeholderKey.getState(state) || !state.selection.empty) return null;
        const $from = state.selection.$from;
        const parent = $from.parent;
        if (!parent.isTextblock || parent.content.size > 0) return null;
        const text = placeholderText(parent.type.name, parent.attrs.level, fallback);
        if (!text) return null;
        const pos = $from.before();
        return DecorationSet.create(state.doc, [
          Decoration.node(pos, pos + parent.nodeSize, { class: 'is-empty', 'data-placeholder': text }),
        ]);
      },
    },
  });
}

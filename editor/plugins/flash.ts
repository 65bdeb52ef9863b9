import { Plugin, PluginKey } from 'prosemirror-state';
import { Decoration, DecorationSet, type EditorView } from 'prosemirror-view';

// A block flashed to show where the view went: a node decoration, so redraws of the block keep it.

const FLASH_MS = 1600;
export const flashKey = new PluginKey<{ pos: number } | null>('flash');

/** Flashes the block at `pos` for a moment. */
export function flashAt(view: EditorView, pos: number): void {
  view.dispatch(view.state.tr.setMeta(flashKey, { pos: null }).setMeta('addToHistory', false));
  view.dispatch(view.state.tr.setMeta(flashKey, { pos }).setMeta('addToHistory', false));
  setTimeout(() => {
    if (!view.isDestroyed && flashKey.getState(view.state)) view.dispatch(view.state.tr.setMeta(flashKey, { pos: null }).setMeta('addToHistory', false));
  }, FLASH_MS);
}

export function flashPlugin(): Plugin<{ pos: number } | null> {
  return new Plugin<{ pos: number } | null>({
    key: flashKey,
    state: {
      init: () => null,
      apply: (tr, value) => {
        const meta = tr.getMeta(flashKey) as { pos: number | null } | undefined;
        if (meta) return meta.pos === null ? null : { pos: meta.pos };
        if (!value || !tr.docChanged) return value;
        const mapped = tr.mapping.mapResult(value.pos, 1);
        return mapped.deleted ? null : { pos: mapped.pos };
      },
    },
    props: {
      decorations: (state) => {
        const value = flashKey.getState(state);
        const node = value ? state.doc.nodeAt(value.pos) : null;
        if (!value || !node) return null;
        return DecorationSet.create(state.doc, [Decoration.node(value.pos, value.pos + node.nodeSize, { class: 'flash' })]);
      },
    },
  });
}

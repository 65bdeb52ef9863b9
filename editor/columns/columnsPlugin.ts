import { Plugin, PluginKey, type Transaction } from 'prosemirror-state';
import { Decoration, DecorationSet, type EditorView } from 'prosemirror-view';
import { ySyncPluginKey } from 'y-prosemirror';
import { changedRanges } from '../plugins/changedRanges';
import { followHistory } from '../plugins/history';
import { tidyColumns } from './cleanup';
import { columnDrop, edgeZone, targetBlockAt, type DropTarget } from './drop';

export const columnsKey = new PluginKey<DropTarget | null>('columns');

function setTarget(view: EditorView, target: DropTarget | null): void {
  const now = columnsKey.getState(view.state) ?? null;
  if (now === target || (now && target && now.pos === target.pos && now.side === target.side)) return;
  view.dispatch(view.state.tr.setMeta(columnsKey, { target }).setMeta('addToHistory', false));
}

/** The drop target under a pointer while this editor's blocks are dragged, or null. */
function targetAt(view: EditorView, event: DragEvent): DropTarget | null {
  // Only whole blocks of this editor make columns, not dragged text or things from outside.
  if (!view.dragging || view.dragging.slice.openStart > 0) return null;
  const hit = view.posAtCoords({ left: event.clientX, top: event.clientY });
  if (!hit) return null;
  const found = targetBlockAt(view.state.doc, hit.inside >= 0 ? hit.inside : hit.pos);
  if (!found) return null;
  const dom = view.nodeDOM(found.pos);
  if (!(dom instanceof HTMLElement)) return null;
  const side = edgeZone(dom.getBoundingClientRect(), event.clientX);
  return side ? { pos: found.pos, side } : null;
}

// Changes that came from the stored document (another window, undo) were tidied where they were made.
const fromDocument = (trs: readonly Transaction[]) =>
  trs.some((t) => (t.getMeta(ySyncPluginKey) as { isChangeOrigin?: boolean } | undefined)?.isChangeOrigin);

/**
 * Columns by drag: the edge zones of a dragged-over block (shown as
 * "drop-left" or "drop-right"), the column drop, and the clean-up of column
 * lists after every change.
 */
export function columnsPlugin(): Plugin<DropTarget | null> {
  return new Plugin<DropTarget | null>({
    key: columnsKey,
    state: {
      init: () => null,
      apply: (tr, target) => {
        const meta = tr.getMeta(columnsKey) as { target: DropTarget | null } | undefined;
        if (meta) return meta.target;
        if (!target || !tr.docChanged) return target;
        const mapped = tr.mapping.mapResult(target.pos, 1);
        return mapped.deleted ? null : { pos: mapped.pos, side: target.side };
      },
    },
    appendTransaction: (trs, old, state) => {
      if (!trs.some((t) => t.docChanged) || fromDocument(trs)) return null;
      const tr = state.tr;
      if (!tidyColumns(old.doc, tr, changedRanges(trs).ranges)) return null;
      return followHistory(trs, tr);
    },
    props: {
      decorations: (state) => {
        const target = columnsKey.getState(state);
        const node = target ? state.doc.nodeAt(target.pos) : null;
        if (!target || !node) return null;
        return DecorationSet.create(state.doc, [Decoration.node(target.pos, target.pos + node.nodeSize, { class: `drop-${target.side}` })]);
      },
      attributes: (state): Record<string, string> => (columnsKey.getState(state) ? { class: 'has-drop-zone' } : {}),
      handleDOMEvents: {
        dragover: (view, event) => {
          const target = targetAt(view, event);
          setTarget(view, target);
          if (!target) return false;
          // The zone is the feedback: the ordinary drop cursor stays out of it.
          event.preventDefault();
          if (event.dataTransfer) event.dataTransfer.dropEffect = 'move';
          return true;
        },
        dragleave: (view, event) => {
          const to = event.relatedTarget as Node | null;
          if (!to || !view.dom.contains(to)) setTarget(view, null);
          return false;
        },
        dragend: (view) => {
          setTarget(view, null);
          return false;
        },
      },
      handleDrop: (view, event, slice, moved) => {
        const target = columnsKey.getState(view.state);
        if (!target) return false;
        const tr = columnDrop(view.state, slice, target, moved);
        setTarget(view, null);
        if (!tr) return false;
        event.preventDefault();
        view.dispatch(tr);
        view.focus();
        return true;
      },
    },
  });
}

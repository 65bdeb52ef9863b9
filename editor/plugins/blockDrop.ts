import { NodeSelection, Plugin, PluginKey, TextSelection, type EditorState } from 'prosemirror-state';
import type { Fragment, Slice } from 'prosemirror-model';
import type { EditorView } from 'prosemirror-view';
import { columnsKey } from '../columns/columnsPlugin';

/** Where dragged whole blocks will land: a position between blocks, shown as a line. */
export const blockDropKey = new PluginKey<number | null>('blockDrop');

// Whole blocks of this editor, not dragged text or things from outside.
function draggedBlocks(slice: Slice | null | undefined): Fragment | null {
  if (!slice || slice.size === 0 || slice.openStart !== slice.openEnd) return null;
  let content = slice.content;
  for (let i = 0; i < slice.openStart; i++) {
    if (content.childCount !== 1) return null;
    content = content.firstChild!.content;
  }
  let blocks = true;
  content.forEach((n) => {
    if (!n.isBlock) blocks = false;
  });
  return blocks ? content : null;
}

/**
 * The gap between blocks nearest the pointer that can hold `content`: from the
 * innermost block under the pointer outwards, before it when the pointer is in
 * its upper half, after it otherwise.
 */
export function blockDropPos(view: EditorView, content: Fragment, clientX: number, clientY: number): number | null {
  const hit = view.posAtCoords({ left: clientX, top: clientY });
  if (!hit) return null;
  const { doc } = view.state;
  const $pos = doc.resolve(hit.inside >= 0 ? hit.inside : hit.pos);
  const after = $pos.nodeAfter;
  // Directly between blocks (in a margin): the gap is right here when it fits.
  if (hit.inside < 0 && $pos.parent.canReplace($pos.index(), $pos.index(), content) && !$pos.parent.isTextblock) return $pos.pos;
  for (let d = $pos.depth; d >= 0; d--) {
    // The block at depth d + 1 holds the pointer; at the innermost level that is the node at `inside`.
    const start = d === $pos.depth ? (after && hit.inside >= 0 ? $pos.pos : null) : $pos.before(d + 1);
    if (start === null) continue;
    const node = doc.nodeAt(start);
    if (!node) continue;
    const index = $pos.index(d);
    const dom = view.nodeDOM(start);
    const box = dom instanceof HTMLElement ? dom.getBoundingClientRect() : null;
    const below = box ? clientY > (box.top + box.bottom) / 2 : false;
    const parent = $pos.node(d);
    const at = below ? index + 1 : index;
    if (parent.isTextblock || !parent.canReplace(at, at, content)) continue;
    return below ? start + node.nodeSize : start;
  }
  return null;
}

function lineFor(view: EditorView, pos: number): { left: number; top: number; width: number } | null {
  const $pos = view.state.doc.resolve(pos);
  const before = $pos.nodeBefore ? view.nodeDOM(pos - $pos.nodeBefore.nodeSize) : null;
  const after = $pos.nodeAfter ? view.nodeDOM(pos) : null;
  const a = before instanceof HTMLElement ? before.getBoundingClientRect() : null;
  const b = after instanceof HTMLElement ? after.getBoundingClientRect() : null;
  const box = b ?? a;
  if (!box) return null;
  const top = a && b ? (a.bottom + b.top) / 2 : b ? b.top : a!.bottom;
  return { left: box.left, top, width: box.width };
}

function setPos(view: EditorView, pos: number | null): void {
  if ((blockDropKey.getState(view.state) ?? null) === pos) return;
  view.dispatch(view.state.tr.setMeta(blockDropKey, { pos }).setMeta('addToHistory', false));
}

function move(state: EditorState, slice: Slice, pos: number, moved: boolean) {
  const { selection } = state;
  // Dropped into its own place: nothing moves.
  if (moved && pos >= selection.from && pos <= selection.to) return null;
  const tr = state.tr;
  if (moved) tr.deleteSelection();
  const at = tr.mapping.map(pos);
  const single = slice.openStart === 0 && slice.openEnd === 0 && slice.content.childCount === 1;
  const before = tr.doc;
  if (single) tr.replaceRangeWith(at, at, slice.content.firstChild!);
  else tr.replaceRange(at, at, slice);
  if (tr.doc.eq(before)) return null;
  const $at = tr.doc.resolve(at);
  if (single && NodeSelection.isSelectable(slice.content.firstChild!) && $at.nodeAfter?.sameMarkup(slice.content.firstChild!)) {
    tr.setSelection(new NodeSelection($at));
  } else {
    const end = tr.mapping.map(pos);
    tr.setSelection(TextSelection.between(tr.doc.resolve(Math.min(at, end)), tr.doc.resolve(Math.max(at, end))));
  }
  return tr.scrollIntoView();
}

/**
 * Dragged blocks land in the gap between blocks chosen by the pointer's
 * height (upper or lower half of the block under it), with a line drawn there.
 * The column edge zones, taken first, keep their own feedback.
 */
export function blockDropPlugin(): Plugin<number | null> {
  let line: HTMLElement | null = null;
  const hideLine = () => {
    line?.remove();
    line = null;
  };
  return new Plugin<number | null>({
    key: blockDropKey,
    state: {
      init: () => null,
      apply: (tr, pos) => {
        const meta = tr.getMeta(blockDropKey) as { pos: number | null } | undefined;
        if (meta) return meta.pos;
        if (pos === null || !tr.docChanged) return pos;
        return tr.mapping.map(pos);
      },
    },
    view: (view) => ({
      update: () => {
        const pos = blockDropKey.getState(view.state) ?? null;
        // An edge zone of the column drop is its own feedback.
        const place = pos === null || columnsKey.getState(view.state) ? null : lineFor(view, pos);
        const host = view.dom.offsetParent as HTMLElement | null;
        if (!place || !host) return hideLine();
        if (!line) {
          line = document.createElement('div');
          line.className = 'drop-cursor block-drop-line';
          host.appendChild(line);
        }
        const outer = host.getBoundingClientRect();
        line.style.left = `${place.left - outer.left + host.scrollLeft}px`;
        line.style.top = `${place.top - outer.top + host.scrollTop - 1.5}px`;
        line.style.width = `${place.width}px`;
      },
      destroy: hideLine,
    }),
    props: {
      attributes: (state): Record<string, string> => ((blockDropKey.getState(state) ?? null) !== null ? { class: 'has-block-drop' } : {}),
      handleDOMEvents: {
        dragover: (view, event) => {
          const content = draggedBlocks(view.dragging?.slice);
          setPos(view, content ? blockDropPos(view, content, event.clientX, event.clientY) : null);
          return false;
        },
        dragleave: (view, event) => {
          const to = event.relatedTarget as Node | null;
          if (!to || !view.dom.contains(to)) setPos(view, null);
          return false;
        },
        dragend: (view) => {
          setPos(view, null);
          return false;
        },
      },
      handleDrop: (view, event, slice, moved) => {
        const pos = blockDropKey.getState(view.state) ?? null;
        if (pos === null || !draggedBlocks(slice) || columnsKey.getState(view.state)) {
          setPos(view, null);
          return false;
        }
        setPos(view, null);
        const tr = move(view.state, slice, pos, moved);
        event.preventDefault();
        if (tr) view.dispatch(tr);
        view.focus();
        return true;
      },
    },
  });
}

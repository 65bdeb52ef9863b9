import { useEffect, useState, type RefObject } from 'react';
import { NodeSelection, TextSelection } from 'prosemirror-state';
import { GripVertical, Plus } from 'lucide-react';
import type { EditorView } from 'prosemirror-view';
import type { BlockEditor } from '../editor';
import { BlockRangeSelection, topBlockStart } from '../plugins/blockRange';
import { useStore } from '../../core/react/useStore';

interface Props {
  editor: BlockEditor;
  container: RefObject<HTMLElement | null>;
}

interface Hover {
  pos: number;
  left: number;
  top: number;
}

// The top-level block DOM nodes are in document order, so a binary search by height finds the one under the pointer.
function blockUnder(editor: BlockEditor, clientY: number): HTMLElement | null {
  const children = Array.from(editor.view.dom.children) as HTMLElement[];
  let lo = 0;
  let hi = children.length - 1;
  while (lo <= hi) {
    const mid = (lo + hi) >> 1;
    const rect = children[mid].getBoundingClientRect();
    if (clientY < rect.top) hi = mid - 1;
    else if (clientY > rect.bottom) lo = mid + 1;
    else return children[mid];
  }
  return null;
}

// Inside a column list the handle belongs to the block under the pointer inside its column, so blocks can leave columns too.
function innerBlock(list: HTMLElement, clientX: number, clientY: number): HTMLElement | null {
  for (const column of Array.from(list.children) as HTMLElement[]) {
    const box = column.getBoundingClientRect();
    if (clientX < box.left || clientX > box.right) continue;
    for (const child of Array.from(column.children) as HTMLElement[]) {
      const r = child.getBoundingClientRect();
      if (clientY >= r.top && clientY <= r.bottom) return child;
    }
  }
  return null;
}

// The start of the block directly inside a column that holds `pos`.
function columnBlockStart(doc: EditorView['state']['doc'], pos: number): number | null {
  const $pos = doc.resolve(pos);
  if ($pos.parent.type.name === 'column') return $pos.nodeAfter ? pos : null;
  for (let d = $pos.depth; d > 0; d--) {
    if ($pos.node(d - 1).type.name === 'column') return $pos.before(d);
  }
  return null;
}

const LISTS = new Set(['bulletList', 'orderedList', 'taskList']);

// A list's handle belongs to the item under the pointer, so one item moves on its own.
function listItemStart(editor: BlockEditor, listStart: number, list: HTMLElement, clientY: number): { pos: number; dom: HTMLElement } | null {
  const node = editor.view.state.doc.nodeAt(listStart);
  if (!node || !LISTS.has(node.type.name)) return null;
  let pos = listStart + 1;
  for (let i = 0; i < node.childCount; i++) {
    const dom = editor.view.nodeDOM(pos);
    if (dom instanceof HTMLElement && dom.parentElement === list) {
      const r = dom.getBoundingClientRect();
      if (clientY >= r.top && clientY <= r.bottom) return { pos, dom };
    }
    pos += node.child(i).nodeSize;
  }
  return null;
}

/** The "+" and grip beside the top-level block under the pointer (or the block in a column, or the list item, under it). */
export function BlockHandle({ editor, container }: Props) {
  // Redraws on every change of the editor's state or focus.
  useStore(editor, (e) => e.getVersion());
  const [hover, setHover] = useState<Hover | null>(null);

  useEffect(() => {
    const box = container.current;
    if (!box) return;
    const onMove = (e: MouseEvent) => {
      if (!editor.editable) return;
      if ((e.target as HTMLElement | null)?.closest?.('.block-handle')) return;
      const top = blockUnder(editor, e.clientY);
      if (!top) return;
      const inner = top.classList.contains('column-list') ? innerBlock(top, e.clientX, e.clientY) : null;
      let dom = inner ?? top;
      let pos: number;
      try {
        pos = editor.view.posAtDOM(dom, 0);
      } catch {
        return;
      }
      const { doc } = editor.view.state;
      let start = inner ? columnBlockStart(doc, pos) : topBlockStart(doc, pos);
      if (start === null) return;
      const item = listItemStart(editor, start, dom, e.clientY);
      if (item) {
        start = item.pos;
        dom = item.dom;
      }
      const rect = dom.getBoundingClientRect();
      const outer = box.getBoundingClientRect();
      const next = { pos: start, left: rect.left - outer.left - 50, top: rect.top - outer.top + 2 };
      // Mouse moves within the same block change nothing.
      setHover((prev) => (prev && prev.pos === next.pos && prev.left === next.left && prev.top === next.top ? prev : next));
    };
    const onLeave = () => setHover(null);
    box.addEventListener('mousemove', onMove);
    box.addEventListener('mouseleave', onLeave);
    return () => {
      box.removeEventListener('mousemove', onMove);
      box.removeEventListener('mouseleave', onLeave);
    };
  }, [editor, container]);

  if (!hover || !editor.editable) return null;
  // The pointer last rested on a block of an older document: an edit may since have made it shorter.
  const { doc } = editor.view.state;
  const node = hover.pos < doc.content.size ? doc.nodeAt(hover.pos) : null;
  if (!node) return null;

  const add = (above: boolean) => {
    const { view } = editor;
    const emptyParagraph = node.type.name === 'paragraph' && node.content.size === 0;
    const tr = view.state.tr;
    if (emptyParagraph && !above) {
      tr.setSelection(TextSelection.create(tr.doc, hover.pos + 1));
    } else {
      const at = above ? hover.pos : hover.pos + node.nodeSize;
      tr.insert(at, view.state.schema.nodes.paragraph.create());
      tr.setSelection(TextSelection.create(tr.doc, at + 1));
    }
    view.dispatch(tr.scrollIntoView());
    view.focus();
    view.dispatch(view.state.tr.insertText('/'));
  };

  const openMenu = () => {
    const { view } = editor;
    const sel = view.state.selection;
    const inRange = sel instanceof BlockRangeSelection && hover.pos >= sel.from && hover.pos < sel.to;
    if (!inRange) view.dispatch(view.state.tr.setSelection(NodeSelection.create(view.state.doc, hover.pos)));
    editor.events.send({ type: 'openBlockMenu', pos: hover.pos });
  };

  const onDragStart = (e: React.DragEvent) => {
    const { view } = editor;
    const sel = view.state.selection;
    const inRange = sel instanceof BlockRangeSelection && hover.pos >= sel.from && hover.pos < sel.to;
    const selection = inRange ? sel : NodeSelection.create(view.state.doc, hover.pos);
    if (!inRange) view.dispatch(view.state.tr.setSelection(selection));
    const slice = selection.content();
    e.dataTransfer.effectAllowed = 'copyMove';
    e.dataTransfer.setData('text/plain', slice.content.textBetween(0, slice.content.size, '\n\n'));
    const dom = view.nodeDOM(hover.pos);
    if (dom instanceof HTMLElement) e.dataTransfer.setDragImage(dom, 0, 0);
    // ProseMirror moves a dragged slice it knows about when it is dropped in the same editor.
    (view as unknown as { dragging: { slice: typeof slice; move: boolean } | null }).dragging = { slice, move: true };
  };

  return (
    <div className="block-handle" style={{ left: hover.left, top: hover.top }} onMouseDown={(e) => e.stopPropagation()}>
      <button
        type="button"
        aria-label="Add block below (Alt-click to add above)"
        title="Click to add below · Alt-click to add above"
        onMouseDown={(e) => e.preventDefault()}
        onClick={(e) => add(e.altKey)}
      >
        <Plus size={16} />
      </button>
      <button
        type="button"
        aria-label="Drag to move · Click to open menu"
        title="Drag to move · Click to open menu"
        draggable
        onDragStart={onDragStart}
        onMouseDown={(e) => {
          if (e.button === 0) e.stopPropagation();
        }}
        onClick={openMenu}
      >
        <GripVertical size={16} />
      </button>
    </div>
  );
}

import type { ComponentType } from 'react';
import { createRoot } from 'react-dom/client';
import type { Node as PmNode } from 'prosemirror-model';
import type { NodeView, NodeViewConstructor } from 'prosemirror-view';
import type { EditorHost } from '../host';
import type { AtomViewProps } from './atomViewProps';
import { BookmarkBlock } from './BookmarkBlock';
import { EmbedBlock } from './EmbedBlock';
import { MediaBlock } from './MediaBlock';
import './atomBlocks.css';

export type { AtomViewProps };

// Controls take their own events; the rest (selecting, dragging, dropping) stays the editor's.
const CONTROLS = 'input, textarea, button, select, a, [data-atom-control]';

/**
 * A node view for an atom block drawn by a React component. The block's
 * attributes are its props; the component writes through `setAttrs`.
 */
export function atomView(typeName: string, Component: ComponentType<AtomViewProps>, host: EditorHost | null, readOnly: () => boolean): NodeViewConstructor {
  return (node, view, getPos): NodeView => {
    const dom = document.createElement('div');
    dom.setAttribute('data-type', typeName);
    dom.className = `atom-block ${typeName}-block`;
    dom.contentEditable = 'false';
    const root = createRoot(dom);
    // A block the user has just made sits at the cursor; one arriving from elsewhere does not take focus.
    const at = getPos();
    const cursor = view.state.selection.from;
    const fresh = !readOnly() && view.hasFocus() && at !== undefined && cursor >= at && cursor <= at + node.nodeSize + 2;
    let current = node;
    let gone = false;
    // The node at this view's position; ProseMirror may keep the view for an equal node it never passes to update.
    const here = (): { pos: number; node: PmNode } | null => {
      const pos = getPos();
      if (gone || pos === undefined || readOnly()) return null;
      const found = view.state.doc.nodeAt(pos);
      return found && found.type === current.type ? { pos, node: found } : null;
    };
    const setAttrs = (patch: Record<string, unknown>): boolean => {
      const at = here();
      if (!at) return false;
      view.dispatch(view.state.tr.setNodeMarkup(at.pos, undefined, { ...at.node.attrs, ...patch }));
      return true;
    };
    const replaceWith = (type: string, attrs: Record<string, unknown>) => {
      const at = here();
      const nodeType = view.state.schema.nodes[type];
      if (!at || !nodeType) return;
      view.dispatch(view.state.tr.replaceWith(at.pos, at.pos + at.node.nodeSize, nodeType.create(attrs)));
    };
    const render = (n: PmNode) => {
      const id = n.attrs.id as string | null | undefined;
      if (id) dom.setAttribute('data-id', id);
      else dom.removeAttribute('data-id');
      root.render(<Component attrs={n.attrs} host={host} readOnly={readOnly()} fresh={fresh} setAttrs={setAttrs} replaceWith={replaceWith} />);
    };
    render(node);
    // Locking or unlocking the page only changes the editor's contenteditable; redraw when it does.
    let wasReadOnly = readOnly();
    const editableWatch = new MutationObserver(() => {
      if (readOnly() === wasReadOnly) return;
      wasReadOnly = readOnly();
      render(current);
    });
    editableWatch.observe(view.dom, { attributes: true, attributeFilter: ['contenteditable'] });
    return {
      dom,
      update: (n) => {
        if (n.type !== current.type) return false;
        current = n;
        render(n);
        return true;
      },
      stopEvent: (event) => {
        const target = event.target as Element | null;
        return !event.type.startsWith('drag') && event.type !== 'drop' && !!target?.closest?.(CONTROLS);
      },
      ignoreMutation: () => true,
      selectNode: () => dom.classList.add('ProseMirror-selectednode'),
      deselectNode: () => dom.classList.remove('ProseMirror-selectednode'),
      // Unmounting inside the editor's own update would interrupt React; do it just after.
      destroy: () => {
        gone = true;
        editableWatch.disconnect();
        queueMicrotask(() => root.unmount());
      },
    };
  };
}

/** The views of the media, bookmark and embed blocks of one editor. */
export function mediaNodeViews(host: EditorHost | null, readOnly: () => boolean): Record<string, NodeViewConstructor> {
  return {
    media: atomView('media', MediaBlock, host, readOnly),
    bookmark: atomView('bookmark', BookmarkBlock, host, readOnly),
    embed: atomView('embed', EmbedBlock, host, readOnly),
  };
}

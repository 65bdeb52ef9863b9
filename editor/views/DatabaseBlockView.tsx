import { createRoot } from 'react-dom/client';
import type { Node as PmNode } from 'prosemirror-model';
import type { NodeView, NodeViewConstructor } from 'prosemirror-view';
import type { EditorHost } from '../host';

/**
 * Draws a database block with the database view the host offers. The view is
 * its own React tree; the editor leaves its events and changes alone.
 */
export function databaseBlockView(host: EditorHost, readOnly: () => boolean): NodeViewConstructor {
  return (node): NodeView => {
    const dom = document.createElement('div');
    dom.className = 'database-block';
    dom.setAttribute('data-type', 'database');
    dom.contentEditable = 'false';
    const root = createRoot(dom);
    let current = node;
    const render = (n: PmNode) => {
      const Block = host.databases?.Block;
      if (!Block) return;
      root.render(
        <Block
          databaseId={typeof n.attrs.databaseId === 'string' ? n.attrs.databaseId : ''}
          viewSet={typeof n.attrs.viewSet === 'string' ? n.attrs.viewSet : 'main'}
          pageId={host.pageId}
          readOnly={readOnly()}
        />,
      );
    };
    render(node);
    return {
      dom,
      update: (n) => {
        if (n.type !== current.type) return false;
        if (n.attrs.databaseId !== current.attrs.databaseId || n.attrs.viewSet !== current.attrs.viewSet) render(n);
        current = n;
        return true;
      },
      stopEvent: (event) => !event.type.startsWith('drag') && event.type !== 'drop',
      ignoreMutation: () => true,
      // Unmounting inside the editor's own update would interrupt React; do it just after.
      destroy: () => queueMicrotask(() => root.unmount()),
    };
  };
}

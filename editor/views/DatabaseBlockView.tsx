import { createRoot } from 'react-dom/client';
import type { Node as PmNode } from 'prosemirror-model';
import type { NodeView, NodeViewConstructor } from 'prosemirror-view';
import { LINKED_SOURCE_FAILED, setLinkedSource } from '../commands/linkedSource';
import type { EditorHost } from '../host';

/**
 * Draws a database block with the database view the host offers. The view is
 * its own React tree; the editor leaves its events and changes alone, except
 * for a linked view's chosen source, which it stores as an edit of the page.
 */
export function databaseBlockView(host: EditorHost, readOnly: () => boolean): NodeViewConstructor {
  return (node, view): NodeView => {
    const dom = document.createElement('div');
    dom.className = 'database-block';
    dom.setAttribute('data-type', 'database');
    dom.contentEditable = 'false';
    const root = createRoot(dom);
    let current = node;
    const viewSetOf = (n: PmNode) => (typeof n.attrs.viewSet === 'string' ? n.attrs.viewSet : 'main');
    const setDatabaseId = (databaseId: string): boolean => {
      if (setLinkedSource(viewSetOf(current), databaseId)(view.state, (tr) => view.dispatch(tr))) return true;
      host.notify(LINKED_SOURCE_FAILED);
      return false;
    };
    const render = (n: PmNode) => {
      const Block = host.databases?.Block;
      if (!Block) return;
      root.render(
        <Block
          databaseId={typeof n.attrs.databaseId === 'string' ? n.attrs.databaseId : ''}
          viewSet={viewSetOf(n)}
          pageId={host.pageId}
          readOnly={readOnly()}
          setDatabaseId={setDatabaseId}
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

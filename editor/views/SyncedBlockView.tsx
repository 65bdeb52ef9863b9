import { useEffect, useRef, useState } from 'react';
import { createRoot } from 'react-dom/client';
import type { Node as PmNode } from 'prosemirror-model';
import type { EditorView, NodeView, NodeViewConstructor } from 'prosemirror-view';
import type * as Y from 'yjs';
import { useStore } from '../../core/react/useStore';
import { contentFragment, readBlocks } from '../content/blocks';
import type { EditorHost } from '../host';
import type { EditorKit, NestedSurface } from '../ui/kit';
import { syncedClipboardHtml, unsyncedBlocks } from './blockActions';

export interface RichViewOptions {
  host: EditorHost;
  depth: number;
  readOnly: () => boolean;
  kit: EditorKit | undefined;
  Surface: NestedSurface;
}

const META = 'meta';
const ORIGIN = 'originPageId';
/** Housekeeping writes to a synced document: never an undo step. */
export const SYNCED_META_ORIGIN = 'synced-meta';

async function copyAndSync(host: EditorHost, syncedId: string): Promise<void> {
  try {
    const html = syncedClipboardHtml(syncedId);
    await navigator.clipboard.write([
      new ClipboardItem({
        'text/html': new Blob([html], { type: 'text/html' }),
        'text/plain': new Blob(['Synced block'], { type: 'text/plain' }),
      }),
    ]);
    host.notify('Copied. Paste it anywhere to keep it in sync.');
  } catch {
    host.notify('Couldn’t access the clipboard.');
  }
}

interface BodyProps extends RichViewOptions {
  syncedId: string;
  editable: boolean;
  onUnsync: (doc: Y.Doc) => void;
}

/** A synced block's bar and its nested editor on the synced document, held by a lease while shown. */
function SyncedBody({ host, depth, kit, Surface, syncedId, editable, onUnsync }: BodyProps) {
  const [doc, setDoc] = useState<Y.Doc | null>(null);

  // Read when the document arrives: only an editable editor names the original.
  const editableNow = useRef(editable);
  editableNow.current = editable;

  useEffect(() => {
    const lease = host.acquireSyncedDoc(syncedId);
    let live = true;
    lease.ready.then(
      (ready) => {
        if (!live) return;
        // The first page to show a synced block (in an editable editor) is its original; copies name it.
        const meta = ready.getMap<string>(META);
        if (editableNow.current && !meta.has(ORIGIN)) ready.transact(() => meta.set(ORIGIN, host.pageId), SYNCED_META_ORIGIN);
        setDoc(ready);
      },
      // A document that never loads leaves the placeholder.
      () => undefined,
    );
    return () => {
      live = false;
      lease.release();
    };
  }, [host, syncedId]);

  // The original page's name follows the workspace.
  const origin = doc?.getMap<string>(META).get(ORIGIN);
  const originPage = useStore(host, (h) => (origin && origin !== h.pageId ? h.getPage(origin) : null), [origin]);

  if (!doc) {
    return (
      <div className="synced-loading" aria-busy="true">
        Loading synced block…
      </div>
    );
  }
  return (
    <>
      <div className="synced-bar" data-drag-handle="">
        <span className="synced-label">Synced block</span>
        {originPage && (
          <button type="button" className="synced-origin" title="Open the original" onClick={() => host.openPage(originPage.id)}>
            from {originPage.icon ? `${originPage.icon} ` : ''}
            {originPage.title || 'Untitled'}
          </button>
        )}
        <span className="synced-actions">
          <button type="button" title="Copy and sync" onClick={() => void copyAndSync(host, syncedId)}>
            Copy and sync
          </button>
          {editable && (
            <button type="button" title="Turn into normal blocks" onClick={() => onUnsync(doc)}>
              Unsync
            </button>
          )}
        </span>
      </div>
      <div className="synced-body">
        <Surface host={host} doc={doc} readOnly={!editable} depth={depth + 1} kit={kit} />
      </div>
    </>
  );
}

/**
 * A synced block: the same content wherever it is pasted. Its body is its own
 * editor; the page's editor leaves its keys and changes alone.
 */
export function syncedBlockView(options: RichViewOptions): NodeViewConstructor {
  return (node, view: EditorView, getPos): NodeView => {
    const dom = document.createElement('div');
    dom.className = 'synced-block';
    dom.setAttribute('data-type', 'syncedBlock');
    dom.contentEditable = 'false';
    const syncedId = typeof node.attrs.syncedId === 'string' ? node.attrs.syncedId : '';
    const root = createRoot(dom);
    const unsync = (doc: Y.Doc) => {
      const pos = getPos();
      const here = pos === undefined ? null : view.state.doc.nodeAt(pos);
      if (pos === undefined || !here || here.type.name !== 'syncedBlock' || options.readOnly()) return;
      const blocks = unsyncedBlocks(readBlocks(contentFragment(doc)));
      view.dispatch(view.state.tr.replaceWith(pos, pos + here.nodeSize, blocks).scrollIntoView());
      view.focus();
    };
    let current = node;
    const render = (n: PmNode) => {
      if (typeof n.attrs.id === 'string') dom.setAttribute('data-id', n.attrs.id);
      if (options.depth > 0) {
        root.render(<p className="synced-nested">Synced blocks can’t be placed inside other synced blocks.</p>);
        return;
      }
      if (!syncedId) {
        root.render(<p className="synced-nested">This synced block has lost its content.</p>);
        return;
      }
      root.render(<SyncedBody {...options} syncedId={syncedId} editable={!options.readOnly()} onUnsync={unsync} />);
    };
    render(node);
    return {
      dom,
      update: (n) => {
        if (n.type !== current.type || n.attrs.syncedId !== current.attrs.syncedId) return false;
        current = n;
        render(n);
        return true;
      },
      // The bar is the block's drag handle; every other event belongs to the inner editor.
      stopEvent: (event) => {
        if (event.type.startsWith('drag') || event.type === 'drop') return !(event.target as HTMLElement).closest?.('.synced-bar');
        return true;
      },
      ignoreMutation: () => true,
      destroy: () => queueMicrotask(() => root.unmount()),
    };
  };
}

import { useEffect, useMemo, useState } from 'react';
import type * as Y from 'yjs';
import type { BlockEditor } from './editor';
import { mayTypeBeforeReady, pageDocName, type PageBodyServices } from './pageBodyServices';
import { EditorSurface } from './ui/EditorSurface';
import type { EditorKit } from './ui/kit';
import './editor.css';

export interface PageBodyProps {
  pageId: string;
  services: PageBodyServices;
  /** A block to scroll to and flash. */
  blockId?: string;
  readOnly: boolean;
  /** Views the shell lends the editor (the emoji picker). */
  kit?: EditorKit;
  /** Receives the editor once it is there (for focus and early typing), null when it goes. */
  onEditor?: (editor: BlockEditor | null) => void;
}

type Loaded = { pageId: string; doc: Y.Doc; ready: boolean } | { pageId: string; error: string };

/**
 * The body of an ordinary page: opens the page's content document, binds
 * the editor to it and keeps the page watcher running while it is shown.
 */
export function PageBody({ pageId, services, blockId, readOnly, onEditor, kit }: PageBodyProps) {
  const [loaded, setLoaded] = useState<Loaded | null>(null);

  // Started after the editor has bound (child effects run first), so the ids it
  // gives loaded blocks do not count as an edit of the page; declared first so
  // that it stops before the document is released.
  const watchedDoc = loaded && 'doc' in loaded && loaded.ready && loaded.pageId === pageId ? loaded.doc : null;
  useEffect(() => {
    if (!watchedDoc) return;
    return services.watchPage(pageId, watchedDoc);
  }, [services, pageId, watchedDoc]);

  useEffect(() => {
    const handle = services.registry.acquire(pageDocName(pageId));
    let live = true;
    // A page the user has just made can take typing at once; Yjs merges the stored state in later.
    if (mayTypeBeforeReady(services.store.getPage(pageId), Date.now())) setLoaded({ pageId, doc: handle.doc, ready: false });
    handle.ready.then(
      (doc) => {
        if (live) setLoaded({ pageId, doc, ready: true });
      },
      (error: unknown) => {
        if (live) setLoaded({ pageId, error: error instanceof Error ? error.message : String(error) });
      },
    );
    return () => {
      live = false;
      handle.release();
    };
  }, [pageId, services]);

  const host = useMemo(() => services.hostFor(pageId), [services, pageId]);
  const current = loaded && loaded.pageId === pageId ? loaded : null;

  if (!current) return <div className="page-body page-body-loading" aria-busy="true">Loading…</div>;
  if ('error' in current) {
    return (
      <div className="page-body page-body-error" role="alert">
        Couldn’t open this page: {current.error}
      </div>
    );
  }
  return (
    <div className="page-body">
      <EditorSurface host={host} doc={current.doc} readOnly={readOnly} depth={0} focusBlockId={blockId} onEditor={onEditor} kit={kit} />
    </div>
  );
}

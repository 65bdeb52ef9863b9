import { useEffect, useState } from 'react';
import type * as Y from 'yjs';
import type { OpenPageOptions, PageSession, TextPageSession } from '../../app/openPage';
import type { BlockEditor } from '../../editor/editor';
import { EditorSurface } from '../../editor/ui/EditorSurface';
import type { EditorKit } from '../../editor/ui/kit';
import { EmojiPicker } from '../emoji/EmojiPicker';
import '../../editor/editor.css';

/** What the body needs of the application: the one way to open a page. */
export interface PageBodyServices {
  openPage(pageId: string, options?: OpenPageOptions): PageSession;
}

export interface PageBodyProps {
  pageId: string;
  services: PageBodyServices;
  /** A block to scroll to and flash. */
  blockId?: string;
  readOnly: boolean;
  /** Receives the editor once it is there (for focus and early typing), null when it goes. */
  onEditor?: (editor: BlockEditor | null) => void;
}

// The shell's views that the editor borrows.
const editorKit: EditorKit = { EmojiPicker };

type Loaded = { pageId: string; session: TextPageSession; doc: Y.Doc; ready: boolean } | { pageId: string; error: string };

/** The body of an ordinary page: draws the editor on the page the application opened for it. */
export function PageBody({ pageId, services, blockId, readOnly, onEditor }: PageBodyProps) {
  const [loaded, setLoaded] = useState<Loaded | null>(null);

  useEffect(() => {
    const session = services.openPage(pageId);
    if (session.kind !== 'text') {
      session.close();
      setLoaded({ pageId, error: 'this page has no text' });
      return;
    }
    let live = true;
    // A page the user has just made can take typing at once; Yjs merges the stored state in later.
    if (session.typeBeforeReady) setLoaded({ pageId, session, doc: session.doc, ready: false });
    session.ready.then(
      (doc) => {
        if (live) setLoaded({ pageId, session, doc, ready: true });
      },
      (error: unknown) => {
        if (live) setLoaded({ pageId, error: error instanceof Error ? error.message : String(error) });
      },
    );
    return () => {
      live = false;
      session.close();
    };
  }, [pageId, services]);

  const current = loaded && loaded.pageId === pageId ? loaded : null;

  // Runs after the editor has bound (child effects run first), so the ids it
  // gives loaded blocks do not count as an edit of the page.
  const bound = current && 'doc' in current && current.ready ? current.session : null;
  useEffect(() => bound?.editorBound(), [bound]);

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
      <EditorSurface host={current.session.host} doc={current.doc} readOnly={readOnly} depth={0} focusBlockId={blockId} onEditor={onEditor} kit={editorKit} />
    </div>
  );
}

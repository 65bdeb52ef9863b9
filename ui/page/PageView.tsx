import { lazy, Suspense, useEffect, useRef, useState } from 'react';
import type { BlockEditor } from '../../editor/editor';
import { useApp } from '../app/context';
import { useStore } from '../../core/react/useStore';
import { pageTitle } from '../shell/windowTitle';
import { ViewKitContext } from '../../databases/views/kit';
import { Backlinks } from './Backlinks';
import { databaseKit } from './databaseKit';
import { MissingPage } from './MissingPage';
import { PageBodySlot, type BodyHandle } from './PageBodySlot';
import { PageCover } from './PageCover';
import { PageComments } from './PageComments';
import { PageHead } from './PageHead';
import { TrashBanner } from './TrashBanner';
import { NotesBanner } from '../maps/NotesBanner';
import { usePageAccess } from '../cloud/useCloud';

// A row's properties load with the database views, when a row page first opens.
const RowPropertiesPanel = lazy(() => import('../../databases/views/RowPropertiesPanel').then((m) => ({ default: m.RowPropertiesPanel })));

/** One page on screen: banners, cover, icon and title, body and backlinks. */
export function PageView({ pageId, blockId }: { pageId: string; blockId?: string }) {
  const app = useApp();
  const page = useStore(app.store, (s) => s.getPage(pageId), [pageId]);
  const body = useRef<BodyHandle | null>(null);
  const [editor, setEditor] = useState<BlockEditor | null>(null);
  const access = usePageAccess(app, pageId);

  useEffect(() => {
    if (page) document.title = pageTitle(page);
  }, [page]);

  if (!page) return <MissingPage />;
  const readOnly = page.locked || page.deletedAt !== null || !access.edit;
  // A full-page database takes the window's width: its columns need it more than a text does.
  const wide = page.fullWidth || page.databaseId !== null;
  const classes = ['page-view', `font-${page.font}`, page.smallText ? 'small-text' : '', wide ? 'full-width' : ''].filter(Boolean).join(' ');

  // The panel is a sibling after the article, so opening it never remounts the page.
  return (
    <>
      <article
        className={classes}
        aria-label={page.title || 'Untitled'}
        onMouseDown={(e) => {
          // The page's empty space under the document (not a control in it) is where a new last line goes.
          if (readOnly || e.button !== 0 || (e.target !== e.currentTarget && !(e.target as HTMLElement).classList.contains('page-main'))) return;
          const text = e.currentTarget.querySelector('.page-main .block-editor');
          if (!text || e.clientY <= text.getBoundingClientRect().bottom) return;
          e.preventDefault();
          body.current?.focusEnd();
        }}
      >
        {page.deletedAt !== null && <TrashBanner page={page} />}
        {page.parentId && page.kind !== 'neuralMap' && <NotesBanner page={page} />}
        <PageCover page={page} readOnly={readOnly} />
        <div className="page-width">
          <PageHead page={page} readOnly={readOnly} onLeaveTitle={() => body.current?.focusStart()} />
          {(page.rowOf !== null || page.templateOf !== null) && (
            <ViewKitContext.Provider value={databaseKit}>
              <Suspense fallback={null}>
                <RowPropertiesPanel store={app.dbs} page={page} readOnly={readOnly} />
              </Suspense>
            </ViewKitContext.Provider>
          )}
        </div>
        <div className="page-width page-main">
          <PageBodySlot ref={body} page={page} blockId={blockId} readOnly={readOnly} onEditor={setEditor} />
        </div>
        <Backlinks pageId={page.id} />
      </article>
      <PageComments page={page} editor={editor} mayComment={access.comment} />
    </>
  );
}

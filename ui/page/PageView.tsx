import { useEffect, useRef } from 'react';
import { useApp } from '../app/context';
import { useStore } from '../../core/react/useStore';
import { pageTitle } from '../shell/windowTitle';
import { RowPropertiesPanel } from '../../databases/views/RowPropertiesPanel';
import { ViewKitContext } from '../../databases/views/kit';
import { Backlinks } from './Backlinks';
import { databaseKit } from './databaseKit';
import { MissingPage } from './MissingPage';
import { PageBodySlot, type BodyHandle } from './PageBodySlot';
import { PageCover } from './PageCover';
import { PageHead } from './PageHead';
import { TrashBanner } from './TrashBanner';
import { NotesBanner } from '../maps/NotesBanner';

/** One page on screen: banners, cover, icon and title, body and backlinks. */
export function PageView({ pageId, blockId }: { pageId: string; blockId?: string }) {
  const app = useApp();
  const page = useStore(app.store, (s) => s.getPage(pageId), [pageId]);
  const body = useRef<BodyHandle | null>(null);

  useEffect(() => {
    if (page) document.title = pageTitle(page);
  }, [page]);

  if (!page) return <MissingPage />;
  const readOnly = page.locked || page.deletedAt !== null;
  const classes = ['page-view', `font-${page.font}`, page.smallText ? 'small-text' : '', page.fullWidth ? 'full-width' : ''].filter(Boolean).join(' ');

  return (
    <article className={classes} aria-label={page.title || 'Untitled'}>
      {page.deletedAt !== null && <TrashBanner page={page} />}
      {page.parentId && page.kind !== 'neuralMap' && <NotesBanner page={page} />}
      <PageCover page={page} readOnly={readOnly} />
      <div className="page-width">
        <PageHead page={page} readOnly={readOnly} onLeaveTitle={() => body.current?.focusStart()} />
        {(page.rowOf !== null || page.templateOf !== null) && (
          <ViewKitContext.Provider value={databaseKit}>
            <RowPropertiesPanel store={app.dbs} page={page} readOnly={readOnly} />
          </ViewKitContext.Provider>
        )}
      </div>
      <div className="page-width page-main">
        <PageBodySlot ref={body} page={page} blockId={blockId} readOnly={readOnly} />
      </div>
      <Backlinks pageId={page.id} />
    </article>
  );
}

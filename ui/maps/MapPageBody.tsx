import { useCallback, useEffect, useMemo, useState } from 'react';
import type { OpenMap } from '../../app/openPage';
import type { Page } from '../../core/workspace/page';
import type { DeleteRequest } from '../../maps/canvas/MapCanvas';
import { MapView } from '../../maps/page/MapView';
import type { DeleteMode } from '../../maps/store';
import type { MapPageLinks, PageInfo } from '../../maps/page/mapPanelDeps';
import { navigate, pageAddress } from '../../core/prefs/routes';
import { EmojiPicker } from '../emoji/EmojiPicker';
import { contentFragment, readBlocks } from '../../editor/content/blocks';
import { useApp } from '../app/context';
import { useStore } from '../../core/react/useStore';
import { DeleteIdeasDialog } from './DeleteIdeasDialog';

interface MapPageBodyProps {
  page: Page;
  readOnly: boolean;
  /** An idea id, or a notes page id, to focus when the map opens. */
  target?: string;
}

const OPEN_FAILED = 'This map couldn’t be opened';

/** A map page's body: draws the map the application opened for the page. */
export function MapPageBody({ page, readOnly, target }: MapPageBodyProps) {
  const app = useApp();
  const textsArrived = useStore(app.index, (i) => i.textsArrived());
  const [open, setOpen] = useState<OpenMap | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const [asking, setAsking] = useState<{ request: DeleteRequest; resolve: (mode: DeleteMode | null) => void } | null>(null);

  useEffect(() => {
    const session = app.openPage(page.id, { readOnly });
    if (session.kind !== 'map') {
      session.close();
      setFailure(OPEN_FAILED);
      return;
    }
    let live = true;
    session.ready.then(
      (map) => {
        if (live) setOpen(map);
      },
      (error: unknown) => {
        if (live) setFailure(error instanceof Error ? error.message : OPEN_FAILED);
      },
    );
    return () => {
      live = false;
      session.close();
      setOpen(null);
    };
  }, [app, page.id, readOnly]);

  const pages = useMemo<MapPageLinks>(() => {
    const info = (p: Page): PageInfo => ({ id: p.id, title: p.title, icon: p.icon, kind: p.kind });
    return {
      page: (id) => {
        const p = app.store.getPage(id);
        return p && p.deletedAt === null ? info(p) : null;
      },
      search: (query, limit) => app.search(query, limit).map(info),
      open: (id) => navigate(pageAddress(id)),
      textOf: (id) => app.index.textOf(id),
      setIcon: (id, icon) => app.store.updatePage(id, { icon }),
      blocksOf: (id) => app.registry.with(`page:${id}`, (doc) => readBlocks(contentFragment(doc))),
      IconPicker: EmojiPicker,
    };
    // linked pages' texts are read when first asked for: a new value lets the panels show them once they arrive
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [app, textsArrived]);

  const confirmDelete = useCallback((request: DeleteRequest) => new Promise<DeleteMode | null>((resolve) => setAsking({ request, resolve })), []);

  if (failure) return <p className="muted">{failure}</p>;
  if (!open) return <div className="map-view map-loading" aria-busy="true" />;
  return (
    <>
      <MapView
        store={open.store}
        title={page.title}
        readOnly={readOnly}
        saving={open.sync}
        onRenamed={open.renamed}
        onOpenNotes={open.openNotes}
        confirmDelete={confirmDelete}
        onImportedTitle={open.importedTitle}
        pageId={page.id}
        pages={pages}
        target={target}
        onTitleChange={(title) => app.store.updatePage(page.id, { title })}
      />
      {asking && (
        <DeleteIdeasDialog
          request={asking.request}
          onDone={(mode) => {
            setAsking(null);
            asking.resolve(mode);
          }}
        />
      )}
    </>
  );
}

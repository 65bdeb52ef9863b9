import { useCallback, useEffect, useRef, useState } from 'react';
import { navigate, pageAddress } from '../../core/prefs/routes';
import { toast } from '../../core/shared/toast';
import type { Page } from '../../core/workspace/page';
import { contentFragment, replaceBlocks } from '../../editor/content/blocks';
import type { DeleteRequest } from '../../maps/canvas/MapCanvas';
import { MapView } from '../../maps/page/MapView';
import { copyNotesTitles, descriptionParagraphs } from '../../maps/page/notesPages';
import { MapPageSync } from '../../maps/page/pageSync';
import { MapStore, type DeleteMode } from '../../maps/store';
import { useApp } from '../app/context';
import { DeleteIdeasDialog } from './DeleteIdeasDialog';

interface MapPageBodyProps {
  page: Page;
  readOnly: boolean;
}

interface OpenMap {
  readonly store: MapStore;
  readonly sync: MapPageSync;
}

/**
 * A map page's body: opens the page document through the registry, keeps the
 * page in step with the map, and lets go of everything when the page closes.
 */
export function MapPageBody({ page, readOnly }: MapPageBodyProps) {
  const app = useApp();
  const [open, setOpen] = useState<OpenMap | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const [asking, setAsking] = useState<{ request: DeleteRequest; resolve: (mode: DeleteMode | null) => void } | null>(null);
  const title = useRef(page.title);
  title.current = page.title;

  useEffect(() => {
    const handle = app.registry.acquire(`page:${page.id}`);
    let cancelled = false;
    let close: (() => void) | null = null;
    handle.ready.then(
      (doc) => {
        if (cancelled) return;
        const stopVersions = app.watchVersions(page.id, doc);
        const store = new MapStore(doc);
        if (!readOnly) store.init(title.current || 'Central idea');
        const sync = new MapPageSync({
          store,
          readOnly,
          links: () => app.store.getPage(page.id)?.links ?? [],
          setLinks: (ids) => app.store.setLinks(page.id, ids),
          setText: (text) => app.index.setText(page.id, text),
          touch: () => app.store.touch(page.id),
          flush: () => app.registry.flushAll(),
        });
        const stopSync = sync.start();
        const onLeave = () => sync.flushNow();
        window.addEventListener('pagehide', onLeave);
        close = () => {
          window.removeEventListener('pagehide', onLeave);
          stopSync();
          void stopVersions();
          store.destroy();
        };
        setOpen({ store, sync });
      },
      (error: unknown) => {
        if (!cancelled) setFailure(error instanceof Error ? error.message : 'This map couldn’t be opened');
      },
    );
    return () => {
      cancelled = true;
      close?.();
      handle.release();
      setOpen(null);
    };
  }, [app, page.id, readOnly]);

  // Notes pages renamed elsewhere rename their ideas.
  useEffect(() => {
    if (!open || readOnly) return;
    const copy = () => copyNotesTitles(open.store, (id) => app.store.getPage(id));
    copy();
    const stopPages = app.store.subscribe(copy);
    const stopMap = open.store.subscribe(copy);
    return () => {
      stopPages();
      stopMap();
    };
  }, [open, readOnly, app]);

  const onRenamed = useCallback(
    (id: string, newTitle: string) => {
      const notes = open?.store.node(id)?.pageId;
      if (notes && app.store.getPage(notes)) app.store.updatePage(notes, { title: newTitle });
    },
    [open, app],
  );

  const onOpenNotes = useCallback(
    (id: string) => {
      const store = open?.store;
      const node = store?.node(id);
      if (!store || !node) return;
      const notes = app.store.getPage(node.pageId);
      if (notes && notes.deletedAt !== null) {
        if (readOnly) return void toast('This idea’s notes page is in the trash');
        app.store.restorePages([notes.id]);
        toast('Restored this idea’s notes page from the trash');
      }
      let target = notes?.id;
      if (!target) {
        if (readOnly) return void toast('This idea has no notes page yet');
        target = app.createPage(page.id, node.title || 'Untitled');
        if (node.icon) app.store.updatePage(target, { icon: node.icon }, { touch: false });
        store.updateNode(id, { pageId: target }, { quiet: true });
        const paragraphs = descriptionParagraphs(node.description);
        if (paragraphs.length > 0) {
          void app.registry.with(`page:${target}`, (doc) =>
            replaceBlocks(
              contentFragment(doc),
              paragraphs.map((text) => ({ type: 'paragraph', content: [{ type: 'text', text }] })),
            ),
          );
        }
      }
      navigate(pageAddress(target));
    },
    [open, app, page.id, readOnly],
  );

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
        onRenamed={onRenamed}
        onOpenNotes={onOpenNotes}
        confirmDelete={confirmDelete}
        onImportedTitle={(t) => app.store.updatePage(page.id, { title: t })}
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

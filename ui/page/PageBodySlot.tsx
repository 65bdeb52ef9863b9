import { lazy, Suspense, useEffect, useImperativeHandle, useRef, type Ref } from 'react';
import type { Page } from '../../core/workspace/page';
import type { BlockEditor } from '../../editor/editor';
import { PageBody } from './PageBody';
import { ViewKitContext } from '../../databases/views/kit';
import { useApp } from '../app/context';
import { databaseKit } from './databaseKit';

// A map's canvas and panels load when the first map opens, off the first paint.
// So do a database's views.
const DatabaseView = lazy(() => import('../../databases/views/DatabaseView').then((m) => ({ default: m.DatabaseView })));
const MapPageBody = lazy(() => import('../maps/MapPageBody').then((m) => ({ default: m.MapPageBody })));

/** What the page view asks of the body: the caret to its start (from the title). */
export interface BodyHandle {
  focusStart(): void;
  /** Puts the cursor on an empty last line of a document page (a press below its last block). */
  focusEnd(): void;
}

interface PageBodySlotProps {
  ref?: Ref<BodyHandle | null>;
  page: Page;
  blockId?: string;
  readOnly: boolean;
  /** Receives the page's editor once it is there, and null when it goes. */
  onEditor?: (editor: BlockEditor | null) => void;
}

/** Whether a key press types a character (no command modifier). */
function printable(e: KeyboardEvent): boolean {
  return [...e.key].length === 1 && !e.ctrlKey && !e.metaKey && !e.altKey && !e.isComposing;
}

/**
 * The page body: a database page's view, or the editor on the page's content. Keys
 * typed after leaving the title and before the editor is ready are kept and typed
 * into it once it is.
 */
export function PageBodySlot({ ref, page, blockId, readOnly, onEditor }: PageBodySlotProps) {
  const app = useApp();
  const editor = useRef<BlockEditor | null>(null);
  const waiting = useRef<{ text: string; stop: () => void } | null>(null);
  const holder = useRef<HTMLDivElement>(null);
  // A database page has no editor to wait for; keys typed after the title are the view's own.
  const isDatabase = useRef(false);
  isDatabase.current = page.databaseId !== null;
  // Nor has a map: leaving the title goes to its canvas.
  const isMap = useRef(false);
  isMap.current = page.kind === 'neuralMap';

  const flush = (ed: BlockEditor) => {
    const pending = waiting.current;
    if (!pending) return;
    waiting.current = null;
    pending.stop();
    ed.focusStart();
    if (pending.text) ed.view.dispatch(ed.view.state.tr.insertText(pending.text));
  };

  useImperativeHandle(
    ref,
    () => ({
      focusEnd: () => {
        if (!isDatabase.current && !isMap.current) editor.current?.focusEnd();
      },
      focusStart: () => {
        if (isDatabase.current) return;
        if (isMap.current) return void document.querySelector<HTMLElement>('.map-canvas')?.focus();
        if (editor.current) {
          editor.current.focusStart();
          return;
        }
        if (waiting.current) return;
        holder.current?.focus();
        const onKey = (e: KeyboardEvent) => {
          if (!waiting.current) return;
          if (printable(e)) {
            e.preventDefault();
            waiting.current.text += e.key;
          } else if (e.key === 'Enter') {
            e.preventDefault();
          }
        };
        window.addEventListener('keydown', onKey, true);
        waiting.current = { text: '', stop: () => window.removeEventListener('keydown', onKey, true) };
      },
    }),
    [],
  );

  useEffect(() => () => waiting.current?.stop(), []);

  if (page.kind === 'neuralMap') {
    return (
      <Suspense fallback={null}>
        <MapPageBody page={page} readOnly={readOnly} target={blockId} />
      </Suspense>
    );
  }
  if (page.databaseId) {
    return (
      <ViewKitContext.Provider value={databaseKit}>
        <Suspense fallback={null}>
          <DatabaseView store={app.dbs} databaseId={page.databaseId} viewSet="main" inline={false} editable={!readOnly} />
        </Suspense>
      </ViewKitContext.Provider>
    );
  }
  return (
    <div ref={holder} tabIndex={-1} className="page-body-holder">
      <PageBody
        pageId={page.id}
        services={app}
        blockId={blockId}
        readOnly={readOnly}
        onEditor={(ed) => {
          editor.current = ed;
          if (ed) flush(ed);
          onEditor?.(ed);
        }}
      />
    </div>
  );
}

import { useEffect, useMemo, useState } from 'react';
import { TextSelection } from 'prosemirror-state';
import { X } from 'lucide-react';
import * as Y from 'yjs';
import { useStore } from '../../../core/react/useStore';
import type { BlockEditor } from '../../editor';
import { boundDoc, decodeRange } from '../anchors';
import type { CommentDesk } from '../commentDesk';
import { drawnHighlights, highlightsStale, setCommentHighlights } from '../highlights';
import { MAX_OFFERS, peopleOffers, type MentionOffer } from '../mentionText';
import { DRAFT_ID, anchorLabel, draftFor, highlightList, type Draft } from '../panelModel';
import { threadStoreOf, type Thread } from '../threadStore';
import { Composer } from './Composer';
import { ThreadEntry } from './ThreadEntry';
import './comments.css';

export interface CommentsPanelProps {
  editor: BlockEditor;
  desk: CommentDesk;
  pageId: string;
  /** The page is not in the Trash and the user's access allows comments. */
  mayComment: boolean;
  onError(error: unknown): void;
}

const EMPTY_DOC = new Y.Doc();
const TIME_REFRESH_MS = 30_000;

function useMinuteClock(): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), TIME_REFRESH_MS);
    return () => clearInterval(timer);
  }, []);
  return now;
}

/** The comments beside a page: the draft, the open or resolved threads, and the highlights they draw. */
export function CommentsPanel({ editor, desk, pageId, mayComment, onError }: CommentsPanelProps) {
  const host = editor.host;
  const store = threadStoreOf(boundDoc(editor.view.state) ?? EMPTY_DOC);
  const threads = useStore(store, (s) => s.threads());
  const [tab, setTab] = useState<'open' | 'resolved'>('open');
  const draftKey = `${pageId}:draft`;
  const [draft, setDraftNow] = useState<Draft | null>(() => desk.unsent<Draft>(draftKey) ?? null);
  const setDraft = (next: Draft | null) => {
    setDraftNow(next);
    desk.keepUnsent(draftKey, next);
    desk.keepUnsent(`${draftKey}:text`, undefined);
  };
  const [activeId, setActiveId] = useState<string | null>(null);
  const now = useMinuteClock();
  const author = host?.comments?.author() ?? { id: 'me', name: 'You' };

  // Takes a draft request for this page on opening and whenever one arrives.
  useEffect(() => {
    const take = () => {
      const request = desk.takeRequest(pageId);
      if (!request) return;
      const next = mayComment ? draftFor(editor.view.state, request) : null;
      setDraftNow(next);
      desk.keepUnsent(draftKey, next);
      desk.keepUnsent(`${draftKey}:text`, undefined);
      setActiveId(null);
      setTab('open');
    };
    take();
    return desk.subscribe(take);
  }, [desk, pageId, editor, mayComment, draftKey]);

  // Draws the highlights; a whole-content replacement (an undo, a remote change) asks for them again.
  useEffect(() => {
    const draw = () => setCommentHighlights(editor.view, highlightList(editor.view.state, threads, activeId, draft));
    draw();
    let queued = false;
    const stop = editor.subscribe(() => {
      if (queued || !highlightsStale(editor.view.state)) return;
      queued = true;
      queueMicrotask(() => {
        queued = false;
        if (highlightsStale(editor.view.state)) draw();
      });
    });
    return stop;
  }, [editor, threads, activeId, draft]);
  useEffect(() => () => setCommentHighlights(editor.view, []), [editor]);

  // A click on highlighted text makes its thread active.
  useEffect(() => {
    const onClick = (event: MouseEvent) => {
      const mark = (event.target as Element | null)?.closest?.('[data-comment]');
      const id = mark?.getAttribute('data-comment');
      if (id && id !== DRAFT_ID) {
        setActiveId(id);
        setTab(threads.find((t) => t.id === id)?.resolved ? 'resolved' : 'open');
      }
    };
    const dom = editor.view.dom;
    dom.addEventListener('click', onClick);
    return () => dom.removeEventListener('click', onClick);
  }, [editor, threads]);

  useEffect(() => {
    if (activeId) document.getElementById(`thread-${activeId}`)?.scrollIntoView?.({ behavior: 'smooth', block: 'nearest' });
  }, [activeId]);

  const shown = useMemo(() => threads.filter((t) => t.resolved === (tab === 'resolved')), [threads, tab]);
  const resolvedCount = useMemo(() => threads.filter((t) => t.resolved).length, [threads]);

  // Which shown text threads have lost their text: open ones by their drawn highlight, resolved ones by decoding.
  const detachedKey = useStore(
    editor,
    (e) => {
      const state = e.view.state;
      const drawn = drawnHighlights(state);
      return shown
        .filter((t) => t.anchor.kind === 'text' && (t.resolved ? !decodeRange(state, t.anchor) : !drawn.has(t.id)))
        .map((t) => t.id)
        .join(' ');
    },
    [shown],
  );
  const detached = useMemo(() => new Set(detachedKey.split(' ')), [detachedKey]);

  const people = useMemo(() => host?.people() ?? [], [host]);
  const known = useMemo<MentionOffer[]>(() => {
    const pages = new Set(threads.flatMap((t) => t.messages.flatMap((m) => m.pages)));
    const pageOffers = [...pages].flatMap((id) => {
      const page = host?.getPage(id);
      return page ? [{ kind: 'page' as const, id, name: page.title || 'Untitled' }] : [];
    });
    return [...people.map((p) => ({ kind: 'person' as const, id: p.id, name: p.name })), ...pageOffers];
  }, [people, threads, host]);
  const offers = (query: string): MentionOffer[] => {
    const found = peopleOffers(people, query);
    if (!host || !query || found.length >= MAX_OFFERS) return found;
    const pages = host
      .searchPages(query, MAX_OFFERS - found.length)
      .filter((p) => p.title)
      .map((p) => ({ kind: 'page' as const, id: p.id, name: p.title }));
    return [...found, ...pages];
  };

  const showInPage = (thread: Thread) => {
    setActiveId(thread.id);
    if (thread.anchor.kind !== 'text') return;
    const range = decodeRange(editor.view.state, thread.anchor);
    if (!range) return;
    const { view } = editor;
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, range.from, range.to)).scrollIntoView());
    view.focus();
  };

  const send = (text: string, mentions: string[], pages: string[]) => {
    if (!draft) return;
    try {
      const id = store.createThread(draft.anchor, text, mentions, author, pages);
      setDraft(null);
      setActiveId(id);
    } catch (error) {
      onError(error);
    }
  };

  return (
    <aside className="comments-panel" aria-label="Comments">
      <header className="comments-header">
        <h2>Comments</h2>
        <button type="button" className="comment-icon" aria-label="Close comments" title="Close comments" onClick={() => desk.setOpen(false)}>
          <X size={16} />
        </button>
      </header>
      <div className="comments-tabs" role="tablist" aria-label="Show">
        <button type="button" role="tab" aria-selected={tab === 'open'} onClick={() => setTab('open')}>
          Open
        </button>
        <button type="button" role="tab" aria-selected={tab === 'resolved'} onClick={() => setTab('resolved')}>
          {resolvedCount > 0 ? `Resolved (${resolvedCount})` : 'Resolved'}
        </button>
      </div>
      {draft && (
        <section className="comment-draft" aria-label="New comment">
          {draft.anchor.kind === 'text' ? <p className="comment-quote-text">{draft.anchor.quote}</p> : <p className="comment-anchor">{anchorLabel(draft.anchor)}</p>}
          <Composer
            key={draft.anchor.kind === 'text' ? draft.anchor.from : draft.anchor.kind}
            placeholder="Add a comment…"
            autoFocus
            offers={offers}
            initialText={desk.unsent<string>(`${draftKey}:text`) ?? ''}
            onText={(text) => desk.keepUnsent(`${draftKey}:text`, text)}
            onCancel={() => setDraft(null)}
            onSubmit={send}
          />
        </section>
      )}
      {mayComment && !draft && tab === 'open' && (
        <button type="button" className="comment-button comment-on-page" onClick={() => setDraft({ anchor: { kind: 'page' } })}>
          Comment on the page
        </button>
      )}
      {shown.length === 0 && !draft ? (
        <p className="comments-empty">{tab === 'resolved' ? 'No resolved comments.' : 'No comments yet. Select text and choose Comment, or use a block’s menu.'}</p>
      ) : (
        <ol className="comment-threads">
          {shown.map((thread) => (
            <ThreadEntry
              key={thread.id}
              thread={thread}
              store={store}
              author={author}
              mayComment={mayComment}
              active={thread.id === activeId}
              detached={detached.has(thread.id)}
              now={now}
              known={known}
              offers={offers}
              onShow={showInPage}
              onOpenPage={(id) => host?.openPage(id)}
              onError={onError}
              unsent={desk.unsent<string>(`${pageId}:${thread.id}`) ?? ''}
              onUnsent={(text) => desk.keepUnsent(`${pageId}:${thread.id}`, text)}
            />
          ))}
        </ol>
      )}
    </aside>
  );
}

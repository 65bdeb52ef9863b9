import { useState } from 'react';
import { Pencil, Trash2 } from 'lucide-react';
import { relativeTime } from '../../../core/shared/relativeTime';
import type { Person } from '../../host';
import { messagePieces, type MentionOffer } from '../mentionText';
import { anchorLabel } from '../panelModel';
import type { Message, Thread, ThreadStore } from '../threadStore';
import { Avatar } from './Avatar';
import { Composer } from './Composer';

export interface ThreadEntryProps {
  thread: Thread;
  store: ThreadStore;
  author: Person;
  mayComment: boolean;
  active: boolean;
  /** The anchored text is gone from the page. */
  detached: boolean;
  now: number;
  /** People and pages whose "@" names are drawn as mentions. */
  known: readonly MentionOffer[];
  offers(query: string): MentionOffer[];
  onShow(thread: Thread): void;
  onOpenPage(pageId: string): void;
  onError(error: unknown): void;
  /** The reply written and not sent, kept while the panel is closed. */
  unsent: string;
  onUnsent(text: string): void;
}

function MessageText({ message, known, onOpenPage }: { message: Message; known: readonly MentionOffer[]; onOpenPage(id: string): void }) {
  const pages = new Set(message.pages);
  const mentionable = known.filter((k) => k.kind === 'person' || pages.has(k.id));
  // Plain text only: every piece is a text node, never markup.
  return (
    <p className="comment-text">
      {messagePieces(message.text, mentionable).map((piece, i) => {
        if (!('mention' in piece)) return <span key={i}>{piece.text}</span>;
        if (piece.mention.kind === 'person') return <strong key={i}>{piece.text}</strong>;
        const id = piece.mention.id;
        return (
          <button key={i} type="button" className="comment-page-mention" onClick={() => onOpenPage(id)}>
            {piece.text}
          </button>
        );
      })}
    </p>
  );
}

/** One thread in the panel: what it points at, its messages, and replying or reopening. */
export function ThreadEntry(props: ThreadEntryProps) {
  const { thread, store, author, mayComment, active, detached, now, known, offers, onError } = props;
  const [editing, setEditing] = useState<string | null>(null);
  const run = (write: () => void) => {
    try {
      write();
    } catch (error) {
      onError(error);
    }
  };
  const { anchor } = thread;
  return (
    <li id={`thread-${thread.id}`} className={`comment-thread${active ? ' is-active' : ''}${thread.resolved ? ' is-resolved' : ''}`} aria-label="Comment thread">
      {anchor.kind === 'text' ? (
        <>
          <button type="button" className={`comment-quote${detached ? ' is-detached' : ''}`} title="Show in the page" onClick={() => props.onShow(thread)}>
            {anchor.quote}
          </button>
          {detached && <p className="comment-note">The commented text was deleted.</p>}
        </>
      ) : (
        <p className="comment-anchor">{anchorLabel(anchor)}</p>
      )}
      <ol className="comment-messages">
        {thread.messages.map((message) => {
          const own = message.authorId === author.id;
          return (
            <li key={message.id} className="comment-message">
              <div className="comment-meta">
                <Avatar id={message.authorId} name={message.authorName || '?'} />
                <span className="comment-author">{message.authorName || 'Someone'}</span>
                <span className="comment-time" title={new Date(message.createdAt).toLocaleString()}>
                  {relativeTime(message.createdAt, now)}
                  {message.editedAt !== undefined && ' (edited)'}
                </span>
                {own && mayComment && editing !== message.id && (
                  <span className="comment-message-actions">
                    <button type="button" className="comment-icon" aria-label="Edit comment" title="Edit comment" onClick={() => setEditing(message.id)}>
                      <Pencil size={13} />
                    </button>
                    <button
                      type="button"
                      className="comment-icon"
                      aria-label="Delete comment"
                      title="Delete comment"
                      onClick={() => run(() => store.deleteMessage(thread.id, message.id))}
                    >
                      <Trash2 size={13} />
                    </button>
                  </span>
                )}
              </div>
              {editing === message.id ? (
                <Composer
                  placeholder="Edit comment"
                  submitLabel="Save"
                  initialText={message.text}
                  autoFocus
                  offers={offers}
                  onCancel={() => setEditing(null)}
                  onSubmit={(text, mentions, pages) => {
                    run(() => store.editMessage(thread.id, message.id, text, mentions, pages));
                    setEditing(null);
                  }}
                />
              ) : (
                <MessageText message={message} known={known} onOpenPage={props.onOpenPage} />
              )}
            </li>
          );
        })}
      </ol>
      {mayComment &&
        (thread.resolved ? (
          <div className="comment-thread-actions">
            <button type="button" className="comment-button" onClick={() => run(() => store.setResolved(thread.id, false))}>
              Reopen
            </button>
          </div>
        ) : (
          <Composer
            placeholder="Reply…"
            offers={offers}
            initialText={props.unsent}
            onText={props.onUnsent}
            onSubmit={(text, mentions, pages) => run(() => store.reply(thread.id, text, mentions, author, pages))}
            extraActions={
              <button type="button" className="comment-button comment-resolve" onClick={() => run(() => store.setResolved(thread.id, true))}>
                Resolve
              </button>
            }
          />
        ))}
    </li>
  );
}

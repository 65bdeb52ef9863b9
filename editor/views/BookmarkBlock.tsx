import { useEffect, useRef, useState } from 'react';
import { Globe } from 'lucide-react';
import { loadableAddress, webAddress } from '../embeds/addresses';
import { bookmarkFromLink, unfurledAttrs } from '../embeds/blockEdits';
import type { AtomViewProps } from './atomViewProps';
import { useResolvedAddress } from './useResolvedAddress';

function hostName(url: string): string {
  try {
    return new URL(url).hostname;
  } catch {
    return url;
  }
}

/** A link card; without an address, the form to give one. */
export function BookmarkBlock(props: AtomViewProps) {
  const url = webAddress(props.attrs.url);
  return url ? <BookmarkCard {...props} url={url} /> : <BookmarkForm {...props} />;
}

function BookmarkForm({ host, readOnly, fresh, setAttrs }: AtomViewProps) {
  const [text, setText] = useState('');
  return (
    <form
      className="atom-form"
      onSubmit={(e) => {
        e.preventDefault();
        const edit = bookmarkFromLink(text);
        if (edit.ok) setAttrs(edit.attrs);
        else host?.notify(edit.message);
      }}
    >
      <input
        type="text"
        aria-label="Bookmark URL"
        placeholder="Paste in https://…"
        readOnly={readOnly}
        autoFocus={fresh}
        value={text}
        onChange={(e) => setText(e.target.value)}
      />
      <button type="submit" disabled={readOnly}>
        Create bookmark
      </button>
    </form>
  );
}

function BookmarkCard({ url, attrs, host, readOnly, setAttrs }: AtomViewProps & { url: string }) {
  const title = typeof attrs.title === 'string' && attrs.title ? attrs.title : null;
  const description = typeof attrs.description === 'string' ? attrs.description : '';
  const image = useResolvedAddress(host, attrs.image, 'picture');
  const icon = useResolvedAddress(host, attrs.icon, 'picture');
  const asked = useRef<string | null>(null);
  const [loading, setLoading] = useState(false);

  useEffect(() => {
    if (title || readOnly || !host || asked.current === url) return;
    asked.current = url;
    setLoading(true);
    let answer: Promise<unknown>;
    try {
      answer = Promise.resolve(host.unfurl(url));
    } catch (error) {
      answer = Promise.reject(error);
    }
    answer.then(
      (preview) => setAttrs(unfurledAttrs(url, preview as Parameters<typeof unfurledAttrs>[1])),
      () => setAttrs(unfurledAttrs(url, null, true)),
    ).finally(() => setLoading(false));
  }, [title, readOnly, host, url, setAttrs]);

  const shownTitle = title ?? (loading || (!readOnly && host) ? 'Loading…' : hostName(url));
  return (
    <a className="bookmark-card" href={url} target="_blank" rel="noopener noreferrer">
      <span className="bookmark-text">
        <span className="bookmark-title">{shownTitle}</span>
        {description && <span className="bookmark-description">{description}</span>}
        <span className="bookmark-url">
          {icon ? (
            <img src={icon} width={14} height={14} alt="" draggable={false} />
          ) : (
            <Globe size={14} strokeWidth={1.6} aria-hidden="true" />
          )}
          <span>{url}</span>
        </span>
      </span>
      {image && loadableAddress(attrs.image, 'picture') && <img className="bookmark-image" src={image} alt="" draggable={false} />}
    </a>
  );
}

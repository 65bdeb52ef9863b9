import { useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import { webAddress } from '../embeds/addresses';
import { embedFromLink, embedHeight, resizedHeight } from '../embeds/blockEdits';
import { recogniseEmbed } from '../embeds/recogniseEmbed';
import type { AtomViewProps } from './atomViewProps';

const SANDBOX = 'allow-scripts allow-same-origin allow-popups allow-presentation allow-forms';
const ALLOW = 'fullscreen; picture-in-picture; clipboard-write; encrypted-media';

/** A frame of another service; without a link, the form to give one. */
export function EmbedBlock(props: AtomViewProps) {
  const url = webAddress(props.attrs.url);
  if (!url) return <EmbedForm {...props} />;
  // Recomputed on every draw, so a stored value never chooses the frame's address.
  const found = recogniseEmbed(String(props.attrs.url));
  if (!found) {
    return (
      <div className="embed-refused">
        <span>This link can't be embedded.</span>
        {!props.readOnly && (
          <button type="button" onClick={() => props.replaceWith('bookmark', { url })}>
            Create bookmark instead
          </button>
        )}
      </div>
    );
  }
  return <EmbedFrame {...props} src={found.src} provider={found.provider} />;
}

function EmbedForm({ attrs, host, readOnly, fresh, setAttrs }: AtomViewProps) {
  const [text, setText] = useState('');
  const provider = typeof attrs.provider === 'string' && attrs.provider ? attrs.provider : null;
  return (
    <form
      className="atom-form"
      onSubmit={(e) => {
        e.preventDefault();
        const edit = embedFromLink(text, provider);
        if (edit.ok) setAttrs(edit.attrs);
        else host?.notify(edit.message);
      }}
    >
      <input
        type="text"
        aria-label="Embed URL"
        placeholder={provider ? `Paste a ${provider} link…` : 'Paste a link to embed…'}
        readOnly={readOnly}
        autoFocus={fresh}
        value={text}
        onChange={(e) => setText(e.target.value)}
      />
      <button type="submit" disabled={readOnly}>
        Embed link
      </button>
    </form>
  );
}

function EmbedFrame({ attrs, readOnly, setAttrs, src, provider }: AtomViewProps & { src: string; provider: string }) {
  const stored = embedHeight(attrs.height);
  const [dragHeight, setDragHeight] = useState<number | null>(null);
  const drag = useRef<{ startY: number; startHeight: number; height: number } | null>(null);
  const height = dragHeight ?? stored;

  const down = (e: ReactPointerEvent<HTMLDivElement>) => {
    if (e.button !== 0) return;
    e.preventDefault();
    e.currentTarget.setPointerCapture(e.pointerId);
    drag.current = { startY: e.clientY, startHeight: stored, height: stored };
    setDragHeight(stored);
  };
  const move = (e: ReactPointerEvent<HTMLDivElement>) => {
    const d = drag.current;
    if (!d) return;
    d.height = resizedHeight(d.startHeight, e.clientY - d.startY);
    setDragHeight(d.height);
  };
  const up = () => {
    const d = drag.current;
    if (!d) return;
    drag.current = null;
    setDragHeight(null);
    const whole = Math.round(d.height);
    if (whole !== stored) setAttrs({ height: whole });
  };

  return (
    <div className="embed">
      <div className="embed-frame" style={{ height }}>
        <iframe
          src={src}
          title={`${provider} embed`}
          loading="lazy"
          sandbox={SANDBOX}
          allow={ALLOW}
          referrerPolicy="strict-origin-when-cross-origin"
          style={{ height }}
        />
        {/* While resizing, the frame must not take the pointer. */}
        {dragHeight !== null && <div className="embed-shield" />}
      </div>
      {!readOnly && (
        <div
          className="embed-resize"
          role="separator"
          aria-orientation="horizontal"
          aria-label="Resize embed"
          aria-valuenow={Math.round(height)}
          aria-valuemin={120}
          aria-valuemax={1200}
          data-atom-control
          onPointerDown={down}
          onPointerMove={move}
          onPointerUp={up}
          onPointerCancel={up}
        />
      )}
    </div>
  );
}

import { useEffect, useRef, useState } from 'react';
import { Download, File as FileIcon, Image, Music, Video, type LucideIcon } from 'lucide-react';
import { loadableAddress, sizeText } from '../embeds/addresses';
import { MEDIA_KINDS, mediaFromLink, mediaKind, type MediaKind } from '../embeds/blockEdits';
import type { AtomViewProps } from './atomViewProps';
import { useResolvedAddress } from './useResolvedAddress';
import { usePanelDismiss } from './usePanelDismiss';

const KIND_ICONS: Record<MediaKind, LucideIcon> = { image: Image, video: Video, audio: Music, file: FileIcon };

const errorText = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** A picture, player or file row with its caption; without a source, the place to add one. */
export function MediaBlock(props: AtomViewProps) {
  const { attrs, host } = props;
  const kind = mediaKind(attrs.kind);
  const use = kind === 'image' ? 'picture' : kind === 'file' ? 'file' : 'player';
  // A source that may not be loaded draws as if there were none.
  const src = loadableAddress(attrs.src, use);
  const address = useResolvedAddress(host, src, use);
  if (!src) return <MediaPlaceholder {...props} kind={kind} />;
  const name = typeof attrs.name === 'string' ? attrs.name : '';
  const caption = typeof attrs.caption === 'string' ? attrs.caption : '';
  let body;
  if (kind === 'image') {
    body = address ? (
      <img className="media-picture" src={address} alt={caption || name} draggable={false} loading="lazy" decoding="async" />
    ) : (
      <div className="media-loading" role="img" aria-label="Loading image" />
    );
  } else if (kind === 'video') {
    body = address ? <video className="media-player" src={address} controls preload="metadata" /> : null;
  } else if (kind === 'audio') {
    body = address ? <audio className="media-player" src={address} controls preload="metadata" /> : null;
  } else {
    // A stored file saves under its name; a web file opens in a new window.
    const stored = src.startsWith('local:');
    body = (
      <a
        className="media-file"
        href={address ?? undefined}
        download={name || 'file'}
        target={stored ? undefined : '_blank'}
        rel="noopener noreferrer"
      >
        <FileIcon size={18} strokeWidth={1.6} aria-hidden="true" />
        <span className="media-file-name">{name || 'File'}</span>
        <span className="media-file-size">{sizeText(attrs.size)}</span>
        <Download size={16} strokeWidth={1.6} aria-hidden="true" className="media-file-download" />
      </a>
    );
  }
  return (
    <figure className="media" data-kind={kind}>
      {body}
      {kind !== 'file' && <Caption {...props} caption={caption} />}
    </figure>
  );
}

function Caption({ caption, readOnly, setAttrs }: AtomViewProps & { caption: string }) {
  const [value, setValue] = useState(caption);
  const focused = useRef(false);
  // Someone else's edit shows unless the user is typing here.
  useEffect(() => {
    if (!focused.current) setValue(caption);
  }, [caption]);
  return (
    <input
      className="media-caption"
      aria-label="Caption"
      placeholder={readOnly ? undefined : 'Write a caption…'}
      readOnly={readOnly}
      value={value}
      onFocus={() => (focused.current = true)}
      onBlur={() => {
        focused.current = false;
        setValue(caption);
      }}
      onChange={(e) => {
        setValue(e.target.value);
        setAttrs({ caption: e.target.value });
      }}
    />
  );
}

function MediaPlaceholder({ kind, host, readOnly, setAttrs }: AtomViewProps & { kind: MediaKind }) {
  const [open, setOpen] = useState(false);
  const [tab, setTab] = useState<'upload' | 'link'>('upload');
  const [link, setLink] = useState('');
  const [uploading, setUploading] = useState(false);
  const panel = useRef<HTMLDivElement>(null);
  const picker = useRef<HTMLInputElement>(null);
  const { label, accept, noun } = MEDIA_KINDS[kind];
  const Icon = KIND_ICONS[kind];

  const embedLink = (quiet: boolean): boolean => {
    if (quiet && link.trim() === '') return false;
    const edit = mediaFromLink(link);
    if (!edit.ok) {
      if (!quiet) host?.notify(edit.message);
      return false;
    }
    setAttrs(edit.attrs);
    setLink('');
    return true;
  };
  // However the panel closes, a valid link typed in it is kept; anything else waits there for next time.
  const close = () => {
    setOpen(false);
    embedLink(true);
  };
  usePanelDismiss(open, panel, close);

  const upload = async (file: File) => {
    if (!host) return;
    setUploading(true);
    try {
      const done = await host.uploadFile(file);
      if (setAttrs({ src: done.src, name: done.name, size: done.size })) setOpen(false);
    } catch (error) {
      host.notify(`Upload failed: ${errorText(error)}`);
    } finally {
      setUploading(false);
    }
  };

  return (
    <div className="media-empty" data-kind={kind} ref={panel}>
      <button
        type="button"
        className="media-placeholder"
        disabled={readOnly}
        aria-expanded={open}
        onClick={() => (open ? close() : setOpen(true))}
      >
        <Icon size={18} strokeWidth={1.6} aria-hidden="true" />
        <span>{uploading ? 'Uploading…' : label}</span>
      </button>
      {open && !readOnly && (
        <div className="media-popover" role="dialog" aria-label={label} data-atom-control>
          <div className="media-popover-tabs" role="tablist">
            <button type="button" role="tab" aria-selected={tab === 'upload'} onClick={() => setTab('upload')}>
              Upload
            </button>
            <button type="button" role="tab" aria-selected={tab === 'link'} onClick={() => setTab('link')}>
              Embed link
            </button>
          </div>
          {tab === 'upload' ? (
            <div className="media-popover-body" role="tabpanel">
              <button type="button" className="media-choose" disabled={uploading} onClick={() => picker.current?.click()}>
                {uploading ? 'Uploading…' : 'Choose a file'}
              </button>
              <input
                ref={picker}
                type="file"
                accept={accept}
                hidden
                aria-label="File to upload"
                onChange={(e) => {
                  const file = e.target.files?.[0];
                  e.target.value = '';
                  if (file) void upload(file);
                }}
              />
              <p className="media-popover-note">Files are stored on this device.</p>
            </div>
          ) : (
            <form
              className="media-popover-body"
              role="tabpanel"
              onSubmit={(e) => {
                e.preventDefault();
                if (embedLink(false)) setOpen(false);
              }}
            >
              <input
                type="text"
                aria-label="Link"
                placeholder="Paste a link…"
                autoFocus
                value={link}
                onChange={(e) => setLink(e.target.value)}
              />
              <button type="submit">Embed {noun}</button>
            </form>
          )}
        </div>
      )}
    </div>
  );
}

import { Upload } from 'lucide-react';
import { useRef, useState } from 'react';
import { uploadFile } from '../../core/files/files';
import { Popover } from '../common/Popover';
import { COVER_COLORS, GRADIENT_COUNT, validImageLink } from './coverStyle';

type Tab = 'gallery' | 'upload' | 'link';

interface CoverPickerProps {
  anchor: HTMLElement | null;
  onChoose: (cover: string) => void;
  onClose: () => void;
}

const capitalised = (s: string) => s[0].toUpperCase() + s.slice(1);

/** "Change cover": gradients and colours, an uploaded image, or an image link. */
export function CoverPicker({ anchor, onChoose, onClose }: CoverPickerProps) {
  const [tab, setTab] = useState<Tab>('gallery');
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [link, setLink] = useState('');
  const fileRef = useRef<HTMLInputElement>(null);

  const choose = (cover: string) => {
    onChoose(cover);
    onClose();
  };

  const upload = async (file: File | undefined) => {
    if (!file) return;
    setError(null);
    if (!file.type.startsWith('image/')) {
      setError('Please choose an image file');
      return;
    }
    setBusy(true);
    try {
      const stored = await uploadFile(file);
      choose(stored.src);
    } catch (err) {
      setError(err instanceof Error && err.message ? err.message : 'Upload failed');
    } finally {
      setBusy(false);
    }
  };

  const tabs: [Tab, string][] = [
    ['gallery', 'Gallery'],
    ['upload', 'Upload'],
    ['link', 'Link'],
  ];

  return (
    <Popover label="Change cover" anchor={anchor} onClose={onClose} className="cover-picker" align="end">
      <div role="tablist" className="tabs" aria-label="Cover source">
        {tabs.map(([id, label]) => (
          <button
            key={id}
            type="button"
            role="tab"
            aria-selected={tab === id}
            className={`tab${tab === id ? ' active' : ''}`}
            onClick={() => {
              setTab(id);
              setError(null);
            }}
          >
            {label}
          </button>
        ))}
      </div>
      <div role="tabpanel" className="cover-panel">
        {tab === 'gallery' && (
          <>
            <h3 className="picker-heading">Gradients</h3>
            <div className="swatches">
              {Array.from({ length: GRADIENT_COUNT }, (_, i) => (
                <button
                  key={i}
                  type="button"
                  className="swatch"
                  aria-label={`Gradient ${i + 1}`}
                  title={`Gradient ${i + 1}`}
                  style={{ background: `var(--cover-gradient-${i + 1})` }}
                  onClick={() => choose(`gradient:${i + 1}`)}
                />
              ))}
            </div>
            <h3 className="picker-heading">Colors</h3>
            <div className="swatches">
              {COVER_COLORS.map((name) => (
                <button
                  key={name}
                  type="button"
                  className="swatch"
                  aria-label={capitalised(name)}
                  title={capitalised(name)}
                  style={{ background: `var(--cover-${name})` }}
                  onClick={() => choose(`color:${name}`)}
                />
              ))}
            </div>
          </>
        )}
        {tab === 'upload' && (
          <div className="cover-upload">
            <input
              ref={fileRef}
              type="file"
              accept="image/*"
              className="visually-hidden"
              aria-label="Cover image file"
              tabIndex={-1}
              onChange={(e) => {
                void upload(e.target.files?.[0]);
                e.target.value = '';
              }}
            />
            <button type="button" className="btn btn-primary wide" disabled={busy} onClick={() => fileRef.current?.click()}>
              <Upload size={14} /> {busy ? 'Uploading…' : 'Upload file'}
            </button>
            <p className="muted small">Images wider than 1500 pixels work best.</p>
          </div>
        )}
        {tab === 'link' && (
          <form
            className="cover-link"
            onSubmit={(e) => {
              e.preventDefault();
              const value = validImageLink(link);
              if (!value) setError('Please enter a valid image link');
              else choose(value);
            }}
          >
            <input className="field" placeholder="Paste an image link…" aria-label="Image link" value={link} onChange={(e) => setLink(e.target.value)} autoFocus />
            <button type="submit" className="btn btn-primary">
              Submit
            </button>
          </form>
        )}
        {error && (
          <p className="form-error" role="alert">
            {error}
          </p>
        )}
      </div>
    </Popover>
  );
}

import { Paperclip, X } from 'lucide-react';
import { useRef } from 'react';
import { resolveFile, uploadFile } from '../../core/files/files';
import { useStore } from '../../core/react/useStore';
import { toast } from '../../core/shared/toast';
import type { MapStore } from '../store';
import type { MapAttachment } from '../types';

const NOT_HERE = 'That file isn’t on this device';

/** Whether a resolved address may be opened in a new window: web and in-memory addresses only. */
export function openableAddress(url: string): boolean {
  return /^(https?:|blob:)/i.test(url.trim());
}

async function openAttachment(file: MapAttachment): Promise<void> {
  try {
    const url = await resolveFile(file.src);
    if (!openableAddress(url)) throw new Error(NOT_HERE);
    window.open(url, '_blank', 'noopener');
  } catch {
    toast(NOT_HERE);
  }
}

/** An idea's files: open, remove, and attach more (all stored on this device). */
export function Attachments({ store, id, readOnly }: { store: MapStore; id: string; readOnly: boolean }) {
  const files = useStore(store, (s) => s.snapshot().nodes.get(id)?.attachments ?? [], [id]);
  const input = useRef<HTMLInputElement>(null);
  const attach = async (chosen: readonly File[]) => {
    const added: MapAttachment[] = [];
    for (const file of chosen) {
      try {
        const saved = await uploadFile(file);
        added.push({ src: saved.src, name: saved.name || file.name, size: saved.size, type: file.type || undefined });
      } catch {
        toast('Couldn’t save that file on this device');
      }
    }
    const node = store.node(id);
    // Every file chosen at once is one undo step.
    if (node && added.length > 0) store.updateNode(id, { attachments: [...node.attachments, ...added] });
  };
  return (
    <div className="map-panel-field">
      <span>Attachments</span>
      <ul className="map-panel-list">
        {files.map((f, i) => (
          <li key={`${f.src}:${i}`} className="map-panel-linked">
            <button type="button" className="map-panel-row" onClick={() => void openAttachment(f)}>
              <Paperclip size={12} /> {f.name}
            </button>
            {!readOnly && (
              <button type="button" aria-label={`Remove ${f.name}`} title={`Remove ${f.name}`} onClick={() => store.updateNode(id, { attachments: files.filter((_, j) => j !== i) })}>
                <X size={12} />
              </button>
            )}
          </li>
        ))}
      </ul>
      {!readOnly && (
        <>
          <button type="button" className="map-panel-link" onClick={() => input.current?.click()}>
            <Paperclip size={13} /> Attach a file
          </button>
          <input
            ref={input}
            type="file"
            multiple
            hidden
            aria-label="Attach a file"
            onChange={(e) => {
              void attach([...(e.currentTarget.files ?? [])]);
              e.currentTarget.value = '';
            }}
          />
        </>
      )}
    </div>
  );
}

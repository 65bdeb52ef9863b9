import { useRef, useState } from 'react';
import { roundHalfUp } from '../../core/shared/round';
import { toast } from '../../core/shared/toast';
import type { Page } from '../../core/workspace/page';
import { useApp } from '../app/context';
import { CoverPicker } from './CoverPicker';
import { clampPosition, coverBackground, coverLook, repositioned } from './coverStyle';
import { useFileUrl } from './useFileUrl';

/** The cover band with its buttons, repositioning and the cover picker. */
export function PageCover({ page, readOnly }: { page: Page; readOnly: boolean }) {
  const app = useApp();
  const look = coverLook(page.cover);
  const url = useFileUrl(look?.kind === 'image' ? look.src : null);
  const [position, setPosition] = useState<number | null>(null);
  const [picker, setPicker] = useState<HTMLElement | null>(null);
  const box = useRef<HTMLDivElement>(null);
  const drag = useRef<{ y: number; start: number } | null>(null);

  if (!look) return null;
  const write = (patch: { cover?: string | null; coverPosition?: number }) => {
    try {
      app.store.updatePage(page.id, patch);
    } catch (error) {
      toast(error instanceof Error ? error.message : String(error));
    }
  };
  const repositioning = position !== null;
  const shown = clampPosition(position ?? page.coverPosition);
  const background = coverBackground(look);

  return (
    <div
      ref={box}
      className={`page-cover${repositioning ? ' repositioning' : ''}`}
      style={background ? { background } : undefined}
      onPointerDown={(e) => {
        if (!repositioning || e.button !== 0 || (e.target as HTMLElement).closest('button')) return;
        e.preventDefault();
        e.currentTarget.setPointerCapture(e.pointerId);
        drag.current = { y: e.clientY, start: position };
      }}
      onPointerMove={(e) => {
        if (!drag.current) return;
        setPosition(repositioned(drag.current.start, e.clientY - drag.current.y, box.current?.clientHeight ?? 0));
      }}
      onPointerUp={() => (drag.current = null)}
    >
      {look.kind === 'image' && url && (
        <img src={url} alt="" className="page-cover-image" draggable={false} style={{ objectPosition: `center ${shown}%` }} />
      )}
      {repositioning && <div className="cover-hint">Drag image to reposition</div>}
      {!readOnly && (
        <div className="cover-actions">
          {repositioning ? (
            <>
              <button
                type="button"
                className="cover-btn"
                onClick={() => {
                  write({ coverPosition: roundHalfUp(position) });
                  setPosition(null);
                }}
              >
                Save position
              </button>
              <button type="button" className="cover-btn" onClick={() => setPosition(null)}>
                Cancel
              </button>
            </>
          ) : (
            <>
              <button type="button" className="cover-btn" onClick={(e) => setPicker(e.currentTarget)}>
                Change cover
              </button>
              {look.kind === 'image' && (
                <button type="button" className="cover-btn" onClick={() => setPosition(clampPosition(page.coverPosition))}>
                  Reposition
                </button>
              )}
              <button type="button" className="cover-btn" onClick={() => write({ cover: null })}>
                Remove
              </button>
            </>
          )}
        </div>
      )}
      {picker && <CoverPicker anchor={picker} onClose={() => setPicker(null)} onChoose={(cover) => write({ cover, coverPosition: 50 })} />}
    </div>
  );
}

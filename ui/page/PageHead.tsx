import { Image, Smile } from 'lucide-react';
import { useState } from 'react';
import { toast } from '../../core/shared/toast';
import type { Page, PagePatch } from '../../core/workspace/page';
import { useApp } from '../app/context';
import { EmojiPicker } from '../emoji/EmojiPicker';
import { randomGradient } from './coverStyle';
import { TitleField } from './TitleField';

/** Icon, "Add icon" / "Add cover" and the title. */
export function PageHead({ page, readOnly, onLeaveTitle }: { page: Page; readOnly: boolean; onLeaveTitle: () => void }) {
  const app = useApp();
  const [picker, setPicker] = useState<HTMLElement | null>(null);
  const write = (patch: PagePatch) => {
    try {
      app.store.updatePage(page.id, patch);
    } catch (error) {
      toast(error instanceof Error ? error.message : String(error));
    }
  };
  return (
    <div className={`page-head${page.cover ? ' with-cover' : ''}${page.icon ? ' with-icon' : ''}`}>
      {page.icon && (
        <button
          type="button"
          className="page-icon"
          aria-label="Change icon"
          title={readOnly ? undefined : 'Change icon'}
          disabled={readOnly}
          onClick={(e) => setPicker(e.currentTarget)}
        >
          {page.icon}
        </button>
      )}
      {!readOnly && (!page.icon || !page.cover) && (
        <div className="page-head-actions">
          {!page.icon && (
            <button type="button" className="ghost-btn" onClick={(e) => setPicker(e.currentTarget)}>
              <Smile size={15} /> Add icon
            </button>
          )}
          {!page.cover && (
            <button type="button" className="ghost-btn" onClick={() => write({ cover: randomGradient(), coverPosition: 50 })}>
              <Image size={15} /> Add cover
            </button>
          )}
        </div>
      )}
      {/* A map names itself in its own toolbar; a second title field would say it twice. */}
      {page.kind !== 'neuralMap' && <TitleField page={page} readOnly={readOnly} onLeave={onLeaveTitle} />}
      {picker && (
        <EmojiPicker
          anchor={picker}
          hasValue={!!page.icon}
          onPick={(icon) => write({ icon })}
          onRemove={() => write({ icon: null })}
          onClose={() => setPicker(null)}
        />
      )}
    </div>
  );
}

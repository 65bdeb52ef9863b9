import { ArrowLeft } from 'lucide-react';
import { navigate, pageAddress } from '../../core/prefs/routes';
import type { Page } from '../../core/workspace/page';
import { useStore } from '../../core/react/useStore';
import { ideaOfNotesPage } from '../../maps/store';
import { useApp } from '../app/context';
import { useMapLookup } from './useMapLookup';

/** Over an idea's notes page: the map it belongs to, the idea's path, and the way back. */
export function NotesBanner({ page }: { page: Page }) {
  const app = useApp();
  const map = useStore(app.store, (s) => (page.parentId ? s.getPage(page.parentId) : undefined), [page.parentId]);
  const isMap = !!map && map.kind === 'neuralMap' && map.deletedAt === null;
  const idea = useMapLookup(app, isMap ? map.id : null, map?.updatedAt ?? 0, (doc) => ideaOfNotesPage(doc, page.id));
  if (!isMap) return null;
  // The notes page's own id is a target the map resolves to its idea.
  const back = () => navigate(pageAddress(map.id, page.id));
  return (
    <div className="banner map-notes-banner" role="region" aria-label="Map notes">
      <span>
        Notes for an idea in{' '}
        <a
          href={pageAddress(map.id, page.id)}
          onClick={(e) => {
            e.preventDefault();
            back();
          }}
        >
          {map.title || 'Untitled map'}
        </a>
        {idea && idea.path.length > 1 && ` · ${idea.path.join(' → ')}`}
      </span>
      <button type="button" className="btn" onClick={back}>
        <ArrowLeft size={14} /> Back to map
      </button>
    </div>
  );
}

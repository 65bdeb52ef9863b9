import { ChevronRight } from 'lucide-react';
import { useState } from 'react';
import { navigate, pageAddress } from '../../core/prefs/routes';
import { useApp } from '../app/context';
import { useStore } from '../../core/react/useStore';
import { PageIcon } from '../sidebar/PageTree';
import { displayTitle } from '../shell/windowTitle';
import type { Page } from '../../core/workspace/page';
import { referencesTo } from '../../maps/store';
import { useMapLookup } from '../maps/useMapLookup';

/** A map's backlink: one entry per idea that refers to the page, each opening the map on that idea. */
function MapBacklinks({ map, pageId }: { map: Page; pageId: string }) {
  const app = useApp();
  const refs = useMapLookup(app, map.id, map.updatedAt, (doc) => referencesTo(doc, pageId));
  if (!refs || refs.length === 0) {
    return (
      <li>
        <button type="button" className="backlink" onClick={() => navigate(pageAddress(map.id))}>
          <PageIcon page={map} /> <span>{displayTitle(map.title)}</span>
        </button>
      </li>
    );
  }
  return (
    <>
      {refs.map((r) => (
        <li key={r.nodeId}>
          <button type="button" className="backlink" onClick={() => navigate(pageAddress(map.id, r.nodeId))}>
            <PageIcon page={map} /> <span>Referenced in Neural Map: {r.path.join(' → ')}</span>
          </button>
        </li>
      ))}
    </>
  );
}

/** "{n} backlink(s)": the pages linking here, closed at first. */
export function Backlinks({ pageId }: { pageId: string }) {
  const app = useApp();
  const links = useStore(app.store, (s) => s.backlinks(pageId), [pageId]);
  const [open, setOpen] = useState(false);
  if (links.length === 0) return null;
  return (
    <section className="backlinks page-width">
      <button type="button" className="ghost-btn" aria-expanded={open} onClick={() => setOpen(!open)}>
        <ChevronRight size={14} className={`chevron${open ? ' open' : ''}`} />
        {links.length} {links.length === 1 ? 'backlink' : 'backlinks'}
      </button>
      {open && (
        <ul className="backlink-list">
          {links.map((p) =>
            p.kind === 'neuralMap' ? (
              <MapBacklinks key={p.id} map={p} pageId={pageId} />
            ) : (
              <li key={p.id}>
                <button type="button" className="backlink" onClick={() => navigate(pageAddress(p.id))}>
                  <PageIcon page={p} /> <span>{displayTitle(p.title)}</span>
                </button>
              </li>
            ),
          )}
        </ul>
      )}
    </section>
  );
}

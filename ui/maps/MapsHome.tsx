import { useCloud } from '../cloud/useCloud';
import { BookOpen, Copy, ExternalLink, MoreHorizontal, Pencil, Plus, Trash2 } from 'lucide-react';
import { useState } from 'react';
import { navigate, pageAddress } from '../../core/prefs/routes';
import { relativeTime } from '../../core/shared/relativeTime';
import { toast } from '../../core/shared/toast';
import type { Page } from '../../core/workspace/page';
import { mapCardLine, mapPages } from '../../maps/home/mapsList';
import { Neuron } from '../../maps/home/Neuron';
import { createMapPage } from '../../maps/store';
import { useApp } from '../app/context';
import { Menu, useMenuAnchor, type MenuEntry } from '../common/Menu';
import { RenameDialog } from '../dialogs/RenameDialog';
import { useNow } from '../common/useNow';
import { useStore } from '../../core/react/useStore';
import '../../maps/home/mapsHome.css';

const RENAME_MAP = { title: 'Rename map', field: 'Map name', placeholder: 'Untitled map' };

const messageOf = (error: unknown, fallback: string) => (error instanceof Error && error.message ? error.message : fallback);

function MapCard({ page, index, line, now }: { page: Page; index: number; line: string; now: number }) {
  const app = useApp();
  // Guests only read what was shared with them.
  const guest = useCloud(app, (c) => c?.info?.role === 'guest');
  const menu = useMenuAnchor();
  const [renaming, setRenaming] = useState(false);
  const title = page.title || 'Untitled map';

  const entries: MenuEntry[] = [
    { id: 'open', label: 'Open', icon: <ExternalLink size={15} />, run: () => navigate(pageAddress(page.id)) },
    { id: 'rename', label: 'Rename', icon: <Pencil size={15} />, run: () => setRenaming(true) },
    {
      id: 'duplicate',
      label: 'Duplicate',
      icon: <Copy size={15} />,
      run: () =>
        void app.duplicatePage(page.id).then(
          () => toast('Map duplicated'),
          (error: unknown) => toast(messageOf(error, 'Couldn’t duplicate the map')),
        ),
    },
    {
      id: 'trash',
      label: 'Move to Trash',
      icon: <Trash2 size={15} />,
      danger: true,
      run: () => {
        const ids = app.trashPages([page.id]);
        toast('Map moved to Trash', { duration: 6000, action: { label: 'Undo', run: () => app.store.restorePages(ids) } });
      },
    },
  ];

  return (
    <li className="map-home-item">
      <button type="button" className="map-home-card" aria-label={`${title}, edited ${relativeTime(page.updatedAt, now)}`} onClick={() => navigate(pageAddress(page.id))}>
        <Neuron className="neuron" seed={index + 3 + page.id.charCodeAt(0)} />
        <span className="map-home-title">{title}</span>
        <span className="map-home-line">{line}</span>
      </button>
      {!guest && (
        <button
          type="button"
          className="icon-btn map-home-options"
          aria-label={`Options for ${title}`}
          aria-haspopup="menu"
          aria-expanded={!!menu.anchor}
          onClick={(e) => menu.toggle(e.currentTarget)}
        >
          <MoreHorizontal size={16} />
        </button>
      )}
      {menu.anchor && <Menu label="Map options" entries={entries} anchor={menu.anchor} onClose={menu.close} align="end" />}
      {renaming && (
        <RenameDialog
          initial={page.title}
          texts={RENAME_MAP}
          onSave={(value) => app.store.updatePage(page.id, { title: value.trim() })}
          onClose={() => setRenaming(false)}
        />
      )}
    </li>
  );
}

/** The maps home: a new map, and every map, newest edited first. */
export function MapsHome() {
  const app = useApp();
  // Guests only read what was shared with them.
  const guest = useCloud(app, (c) => c?.info?.role === 'guest');
  const now = useNow(30_000);
  const maps = useStore(app.store, (s) => mapPages(s.everyPage()));
  // the cards' lines come from stored texts, read after start-up
  useStore(app.index, (i) => i.textsArrived());
  const [creating, setCreating] = useState(false);

  const create = async (sample = false) => {
    setCreating(true);
    try {
      navigate(pageAddress(await createMapPage(app, { sample })));
    } catch (error) {
      toast(messageOf(error, 'Couldn’t create the map'));
    } finally {
      setCreating(false);
    }
  };

  return (
    <div className="page-width maps-home">
      <div className="maps-home-hero">
        <Neuron className="neuron" seed={7} />
        <div>
          <h1 className="view-heading">Neural Maps</h1>
          <p className="muted">Think in connections. Ideas grow like neurons, links carry signals between them, and every idea opens into its own page of notes.</p>
          {!guest && (
            <div className="maps-home-actions">
              <button type="button" className="btn btn-primary" disabled={creating} onClick={() => void create()}>
                <Plus size={15} /> New map
              </button>
              <button type="button" className="btn" disabled={creating} onClick={() => void create(true)}>
                <BookOpen size={15} /> Open a sample map
              </button>
            </div>
          )}
        </div>
      </div>
      <section aria-labelledby="maps-yours">
        <h2 id="maps-yours" className="home-heading">
          Your maps
        </h2>
        {maps.length === 0 ? (
          <p className="muted">No maps yet. Start a new one, or open the sample to see how it works.</p>
        ) : (
          <ul className="maps-home-grid">
            {maps.map((page, i) => (
              <MapCard
                key={page.id}
                page={page}
                index={i}
                now={now}
                line={mapCardLine(app.index.textOf(page.id), app.store.children(page.id).length, relativeTime(page.updatedAt, now))}
              />
            ))}
          </ul>
        )}
      </section>
    </div>
  );
}

import { Download, Maximize, Minus, Plus, Redo2, Undo2 } from 'lucide-react';
import { useMemo, useRef } from 'react';
import { isApplePlatform } from '../../core/prefs/keys';
import { toast } from '../../core/shared/toast';
import { MapCanvas, type MapCanvasHandle, type MapCanvasProps } from '../canvas/MapCanvas';
import { MapScene } from '../canvas/mapScene';
import { useStore } from '../../core/react/useStore';
import type { Versioned } from '../../core/shared/listenable';
import { LAYOUT_LABELS } from '../layouts';
import type { MapStore } from '../store';
import { LAYOUTS, type MapLayout } from '../types';
import { importMapFile, saveMapJSON, saveMapMarkdown } from './files';
import type { SaveStatus } from './pageSync';
import { ToolbarMenu } from './ToolbarMenu';
import './mapView.css';

export interface MapViewProps extends Pick<MapCanvasProps, 'onOpenNotes' | 'onRenamed' | 'confirmDelete'> {
  store: MapStore;
  /** The page title, for file names and exports. */
  title: string;
  readOnly: boolean;
  /** The save status and its source, when the map is saved by its page. */
  saving?: Versioned & { readonly saveStatus: SaveStatus };
  /** An imported file's title, offered when the page has none. */
  onImportedTitle?: (title: string) => void;
}

const STATUS: Readonly<Record<SaveStatus, [string, string]>> = {
  saved: ['Saved', 'All changes saved on this device'],
  saving: ['Saving…', 'Saving…'],
  error: ['Not saved — retrying', 'Couldn’t save yet — retrying. Your changes are kept.'],
};

function SaveState({ source }: { source: Versioned & { readonly saveStatus: SaveStatus } }) {
  const status = useStore(source, (s) => s.saveStatus);
  const [text, tip] = STATUS[status];
  return (
    <span className={`map-save is-${status}`} title={tip} role="status">
      {text}
    </span>
  );
}

/** The map view of a map page: its toolbar over the canvas. */
export function MapView({ store, title, readOnly, saving, onImportedTitle, ...canvas }: MapViewProps) {
  const scene = useMemo(() => new MapScene(), []);
  const canvasRef = useRef<MapCanvasHandle>(null);
  const fileInput = useRef<HTMLInputElement>(null);
  const layout = useStore(store, (s) => s.snapshot().meta.layout);
  const canUndo = useStore(store, (s) => s.undo.canUndo());
  const canRedo = useStore(store, (s) => s.undo.canRedo());
  const zoom = useStore(scene, (s) => `${Math.round(s.viewport.zoom * 100)}%`);
  const apple = isApplePlatform();
  const mod = apple ? '⌘' : 'Ctrl+';
  const shiftMod = apple ? '⇧⌘' : 'Ctrl+Shift+';
  const layoutLabel = LAYOUT_LABELS[layout as MapLayout] ?? LAYOUT_LABELS['tree-down'];

  const exporting = (save: () => void) => () => {
    try {
      save();
    } catch (error) {
      toast(error instanceof Error && error.message ? error.message : 'Export failed');
    }
  };

  const onFile = async (file: File | undefined) => {
    if (!file) return;
    try {
      const { count, title: fileTitle } = importMapFile(store, await file.text());
      if (!title && fileTitle) onImportedTitle?.(fileTitle);
      toast(`Imported ${count} ideas`, { duration: 6000, action: { label: 'Undo', run: () => store.undo.undo() } });
      requestAnimationFrame(() => scene.fit(undefined, { maxZoom: 1 }));
    } catch (error) {
      toast(error instanceof Error && error.message ? error.message : 'That file couldn’t be read');
    }
  };

  return (
    <div className="map-view">
      <div className="map-toolbar" role="toolbar" aria-label="Map tools">
        {!readOnly && (
          <>
            <button type="button" className="map-tool map-tool-text" title="Add idea (Tab adds a child of the selection)" onClick={() => canvasRef.current?.addIdea()}>
              <Plus size={15} /> Add idea
            </button>
            <ToolbarMenu
              label="Layout"
              title="Layout"
              choice
              button={<span className="map-tool-text">{layoutLabel.split(' ·')[0]}</span>}
              items={LAYOUTS.map((l) => ({
                id: l,
                label: LAYOUT_LABELS[l],
                note: l === 'free' ? 'your arrangement' : undefined,
                checked: l === layout,
                run: () => store.setLayout(l),
              }))}
              footer="Switching layouts never changes your free-form arrangement."
            />
            <button type="button" className="map-tool" title={`Undo (${mod}Z)`} aria-label="Undo" disabled={!canUndo} onClick={() => store.undo.undo()}>
              <Undo2 size={15} />
            </button>
            <button type="button" className="map-tool" title={`Redo (${shiftMod}Z)`} aria-label="Redo" disabled={!canRedo} onClick={() => store.undo.redo()}>
              <Redo2 size={15} />
            </button>
            <span className="map-toolbar-gap" />
          </>
        )}
        <button type="button" className="map-tool" title="Zoom out (−)" aria-label="Zoom out" onClick={() => scene.zoomBy(0.8)}>
          <Minus size={15} />
        </button>
        <span className="map-zoom" aria-label="Zoom">
          {zoom}
        </span>
        <button type="button" className="map-tool" title="Zoom in (+)" aria-label="Zoom in" onClick={() => scene.zoomBy(1.25)}>
          <Plus size={15} />
        </button>
        <button type="button" className="map-tool" title="Fit the whole map (⇧1)" aria-label="Fit the whole map" onClick={() => scene.fit(undefined, { maxZoom: 1.2 })}>
          <Maximize size={15} />
        </button>
        <ToolbarMenu
          label="Export"
          title="Export or import"
          button={<Download size={15} aria-label="Export or import" />}
          items={[
            { id: 'md', label: 'Markdown outline', run: exporting(() => saveMapMarkdown(store, title)) },
            { id: 'json', label: 'JSON', note: 'full map, re-importable', run: exporting(() => saveMapJSON(store, title)) },
            ...(readOnly ? [] : [{ id: 'import', label: 'Import JSON…', note: 'replaces this map', run: () => fileInput.current?.click() }]),
          ]}
        />
        <span className="map-toolbar-spacer" />
        {saving && <SaveState source={saving} />}
      </div>
      <input
        ref={fileInput}
        type="file"
        accept=".json,application/json"
        hidden
        onChange={(e) => {
          void onFile(e.currentTarget.files?.[0]);
          e.currentTarget.value = '';
        }}
      />
      <div className="map-stage">
        <MapCanvas ref={canvasRef} store={store} scene={scene} readOnly={readOnly} label={title || 'Untitled map'} {...canvas} />
      </div>
    </div>
  );
}

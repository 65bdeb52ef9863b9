import { X } from 'lucide-react';
import type { MapStore } from '../store';
import { IdeaPanel } from './IdeaPanel';
import { LinkPanel } from './LinkPanel';
import type { MapPageLinks } from './mapPanelDeps';
import { MapPanel } from './MapPanel';
import type { PanelKind } from './panelFields';
import type { PanelCommands } from './panelParts';
import { SelectionPanel } from './SelectionPanel';

interface SidePanelProps {
  kind: PanelKind;
  store: MapStore;
  selection: ReadonlySet<string>;
  edge: string | null;
  readOnly: boolean;
  pages?: MapPageLinks;
  mapPageId?: string;
  commands: PanelCommands;
  onClose: () => void;
}

/** The side panel: the Link, Idea, selection or Map panel, with its close button. */
export function SidePanel({ kind, store, selection, edge, readOnly, pages, mapPageId, commands, onClose }: SidePanelProps) {
  const ids = [...selection];
  return (
    <aside className="map-panel" aria-label="Map panel">
      <button type="button" className="map-panel-close" aria-label="Close panel" title="Close panel" onClick={onClose}>
        <X size={15} />
      </button>
      {/* Keyed by what it edits, so a field never carries one idea's text to another. */}
      {kind === 'link' && edge && <LinkPanel key={edge} store={store} id={edge} readOnly={readOnly} commands={commands} />}
      {kind === 'idea' && <IdeaPanel key={ids[0]} store={store} id={ids[0]} readOnly={readOnly} pages={pages} mapPageId={mapPageId} commands={commands} />}
      {kind === 'selection' && <SelectionPanel store={store} ids={ids} readOnly={readOnly} commands={commands} />}
      {kind === 'map' && <MapPanel store={store} readOnly={readOnly} />}
    </aside>
  );
}
